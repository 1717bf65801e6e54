#include "ORBA/Distortion/RogerMayer/fxRMOctaviaClassic.h"

namespace
{
constexpr ParameterRow kKnobs[fxRMOctaviaClassic::KnobCount] = {
    {nullptr, 0.75f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

using K = fxRMOctaviaClassic;
constexpr AsymmetricFuzzVoice kVoice = {.inputHighPassHz = 500.0f,
                                          .driveKnob = K::Drive,
                                          .postLowPassHz = 3000.0f,
                                          .levelKnob = K::Level,
                                          .shelf = {KnobBand::HighShelf, K::Tone, 12.0f, -9.0f, 1500.0f, 0.7f}};
} // namespace

fxRMOctaviaClassic::fxRMOctaviaClassic() : AsymmetricFuzzFrame(kKnobs, KnobCount, kVoice)
{
    start();
}
