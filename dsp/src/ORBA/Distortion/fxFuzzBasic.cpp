/*
 * Defines a two-knob fuzz as data for AsymmetricFuzzFrame, which does the processing.
 */
#include "ORBA/Distortion/fxFuzzBasic.h"

namespace
{
// Level comes first in the Knob enum, so the first row is Level's and the second is Fuzz's.
constexpr ParameterRow kFuzzBasicKnobs[fxFuzzBasic::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

constexpr AsymmetricFuzzVoice kFuzzBasicVoice = {.inputHighPassHz = 20.0f,
                                                 .driveKnob = fxFuzzBasic::Fuzz,
                                                 .fuzzTable = true,
                                                 .postLowPassHz = 1000.0f,
                                                 .levelKnob = fxFuzzBasic::Level};
} // namespace

fxFuzzBasic::fxFuzzBasic() : AsymmetricFuzzFrame(kFuzzBasicKnobs, KnobCount, kFuzzBasicVoice)
{
    start();
}
