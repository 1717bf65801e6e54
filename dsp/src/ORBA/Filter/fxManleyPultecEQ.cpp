/*
 * Supplies one fixed set of laws to ManleyPultecFrame, which does the rest.
 */
#include "ORBA/Filter/fxManleyPultecEQ.h"

namespace
{
constexpr ManleyLaws kManleyPultecEQLaws = {0.7f, 0.7f, 0.0, 1.0, 1.3, 0.7};
} // namespace

fxManleyPultecEQ::fxManleyPultecEQ() : ManleyPultecFrame(kManleyPultecEQLaws)
{
    start();
}
