/*
 * Hands one fixed voicing to SustainCompFrame, which does the compressing.
 */
#include "Fx/Misc/fxCompressor.h"

namespace
{
constexpr SustainCompVoicing kCompressorVoicing = {0.0001f, 0.235f, 16.0f, -36.0f, 0.0f, 2.5f};
}

fxCompressor::fxCompressor() : SustainCompFrame(kCompressorVoicing)
{
    start();
}
