#include "ORBA/Distortion/fxFuzzBasic.h"

namespace
{
constexpr ParameterRow kKnobs[fxFuzzBasic::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

using K = fxFuzzBasic;
constexpr AsymmetricFuzzVoice kVoice = {.inputHighPassHz = 20.0f, .driveKnob = K::Fuzz, .fuzzTable = true, .postLowPassHz = 1000.0f, .levelKnob = K::Level};
} // namespace

fxFuzzBasic::fxFuzzBasic() : AsymmetricFuzzFrame(kKnobs, KnobCount, kVoice)
{
    start();
}
