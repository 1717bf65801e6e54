/*
 * Defines a fuzz purely by its knob rows and voice; AsymmetricFuzzFrame does the processing.
 */
#include "ORBA/Distortion/RogerMayer/fxRMAxis.h"

namespace
{
constexpr ParameterRow kRMAxisKnobs[fxRMAxis::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

// Unlike a voice that leaves fuzzTable out, this one sets it for its drive knob.
constexpr AsymmetricFuzzVoice kRMAxisVoice = {.inputHighPassHz = 20.0f,
                                              .driveKnob = fxRMAxis::Fuzz,
                                              .fuzzTable = true,
                                              .postLowPassHz = 1000.0f,
                                              .levelKnob = fxRMAxis::Level};
} // namespace

fxRMAxis::fxRMAxis() : AsymmetricFuzzFrame(kRMAxisKnobs, KnobCount, kRMAxisVoice)
{
    start();
}
