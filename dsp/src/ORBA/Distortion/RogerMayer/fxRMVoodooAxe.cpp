#include "ORBA/Distortion/RogerMayer/fxRMVoodooAxe.h"

namespace
{
constexpr ParameterRow kKnobs[fxRMVoodooAxe::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

using K = fxRMVoodooAxe;
constexpr AsymmetricFuzzVoice kVoice = {.inputHighPassHz = 20.0f,
                                          .driveKnob = K::Fuzz,
                                          .fuzzTable = true,
                                          .postLowPassHz = 1000.0f,
                                          .levelKnob = K::Level,
                                          .shelf = {KnobBand::LowShelf, K::Tone, 12.0f, -9.0f, 800.0f, 0.7f},
                                          .shelfAfterLevel = true};
} // namespace

fxRMVoodooAxe::fxRMVoodooAxe() : AsymmetricFuzzFrame(kKnobs, KnobCount, kVoice)
{
    start();
}
