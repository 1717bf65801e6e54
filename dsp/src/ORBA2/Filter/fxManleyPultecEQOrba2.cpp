/*
 * Hands the shared Pultec frame this model's law constants, then calls start().
 */
#include "ORBA2/Filter/fxManleyPultecEQOrba2.h"

namespace
{
constexpr ManleyLaws kManleyPultecEQOrba2Laws = {1.0f, 1.0f, 0.5, 0.5, 0.7, 0.3};
} // namespace

fxManleyPultecEQOrba2::fxManleyPultecEQOrba2() : ManleyPultecFrame(kManleyPultecEQOrba2Laws)
{
    start();
}
