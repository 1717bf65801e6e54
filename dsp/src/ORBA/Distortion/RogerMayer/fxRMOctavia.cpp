#include "ORBA/Distortion/RogerMayer/fxRMOctavia.h"

namespace
{
constexpr ParameterRow kKnobs[fxRMOctavia::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

using K = fxRMOctavia;
constexpr AsymmetricFuzzVoice kVoice = {.inputHighPassHz = 500.0f, .driveKnob = K::Drive, .postLowPassHz = 3000.0f, .levelKnob = K::Level};
} // namespace

fxRMOctavia::fxRMOctavia() : AsymmetricFuzzFrame(kKnobs, KnobCount, kVoice)
{
    start();
}
