/*
 * Maps a rate knob and a two-position switch onto the chorus frame's sweep, which makes the sound.
 */
#include "Fx/Modulation/FxChorusCloner.h"

namespace
{
constexpr ParameterRow kChorusClonerParameters[FxChorusCloner::Count] = {
    {nullptr, 0.2f, law::tenths()},
    {nullptr, 0.7f, law::onOff(L"High", L"Low")},
};
constexpr float kMix = 0.6f;
// The "Low" position swings 40 % as far as "High".
constexpr float kLowSwing = 0.4f;
} // namespace

FxChorusCloner::FxChorusCloner() : ChorusFrame(kChorusClonerParameters, Count)
{
    // No parameter row carries the mix, so applyParameter never changes what is set here.
    setMix(kMix);
    start();
}

void FxChorusCloner::applyParameter(int index, float x)
{
    switch (index)
    {
    case Rate: setRateKnob(x, 9.0, 1.0); break;
    case DepthSwitch: setSwing(sweepSwing(row(DepthSwitch).law.isOn(x) ? 1.0f : kLowSwing)); break;
    default: break;
    }
}
