#include "ORBA/Distortion/FxBoosterBasic.h"

namespace
{
using K = FxBoosterBasic;

constexpr ParameterRow kKnobs[K::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.7f, law::tenths()},
    {nullptr, 0.7f, law::tenths()},
};

constexpr BoosterChainVoice kVoice = {
    .gainKnob = K::Gain, .gainKnobScale = 0.9, .volumeKnob = K::Volume, .bassKnob = K::Bass, .trebleKnob = K::Treble};
} // namespace

FxBoosterBasic::FxBoosterBasic() : BoosterChainFrame(kKnobs, KnobCount, kVoice)
{
    start();
}
