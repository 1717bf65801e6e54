/*
 * Hands one constant voicing to SustainCompFrame and adds no processing of its own.
 */
#include "ORBA/Compressor/FxRedComp.h"

namespace
{
constexpr SustainCompVoicing kRedCompVoicing = {0.005f, 0.235f, 30.0f, 0.0f, -36.0f, 1.5f};
}

FxRedComp::FxRedComp() : SustainCompFrame(kRedCompVoicing)
{
    start();
}
