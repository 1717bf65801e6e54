/*
 * Defines a two-knob fuzz through constant data that AsymmetricFuzzFrame runs.
 */
#include "ORBA/Distortion/RogerMayer/fxRMOctavia.h"

namespace
{
constexpr ParameterRow kRMOctaviaKnobs[fxRMOctavia::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

// The 500 Hz high-pass thins the lows before the clipping, and the 3000 Hz low-pass softens the
// harmonics after it.
constexpr AsymmetricFuzzVoice kRMOctaviaVoice = {.inputHighPassHz = 500.0f,
                                                 .driveKnob = fxRMOctavia::Drive,
                                                 .postLowPassHz = 3000.0f,
                                                 .levelKnob = fxRMOctavia::Level};
} // namespace

fxRMOctavia::fxRMOctavia() : AsymmetricFuzzFrame(kRMOctaviaKnobs, KnobCount, kRMOctaviaVoice)
{
    start();
}
