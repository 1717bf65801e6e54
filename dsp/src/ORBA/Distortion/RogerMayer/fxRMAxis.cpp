#include "ORBA/Distortion/RogerMayer/fxRMAxis.h"

namespace
{
constexpr ParameterRow kKnobs[fxRMAxis::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

using K = fxRMAxis;
constexpr AsymmetricFuzzVoice kVoice = {.inputHighPassHz = 20.0f, .driveKnob = K::Fuzz, .fuzzTable = true, .postLowPassHz = 1000.0f, .levelKnob = K::Level};
} // namespace

fxRMAxis::fxRMAxis() : AsymmetricFuzzFrame(kKnobs, KnobCount, kVoice)
{
    start();
}
