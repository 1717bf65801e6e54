/*
 * Hands the rate, mix and depth knobs to the shared chorus frame and puts a switchable voice chain
 * behind it on each channel. The switch only flips a flag, which finishChannel reads for each
 * block.
 */
#include "Fx/Modulation/FxChorusTesk.h"

#include "Core/ClearStates.h"

namespace
{
constexpr ParameterRow kChorusTeskParameters[FxChorusTesk::Count] = {
    {nullptr, 0.2f, law::tenths()},
    {nullptr, 0.5f, law::linear(6.0f, 0.0f)},
    {nullptr, 0.7f, law::linear(6.0f, 0.0f)},
    {nullptr, 0.8f, law::onOff(L"Analog1", L"Analog2")},
};
constexpr int kChorusTeskOrder[FxChorusTesk::Count] = {FxChorusTesk::Voicing, FxChorusTesk::Rate, FxChorusTesk::Depth,
                                                       FxChorusTesk::Mix};
} // namespace

FxChorusTesk::FxChorusTesk() : ChorusFrame(kChorusTeskParameters, Count)
{
    setApplicationOrder(kChorusTeskOrder);
    start();
}

void FxChorusTesk::prepareForRate()
{
    ChorusFrame::prepareForRate();
    // Both chains are designed whatever the switch position, so turning the voicing on later needs
    // no redesign.
    for (VoiceChain& c : chains)
        c.design();
}

void FxChorusTesk::applyParameter(int index, float x)
{
    switch (index)
    {
    case Rate: setRateKnob(x, 9.92, 0.08); break;
    case Mix: setMix(x); break;
    case Depth: setSwing(sweepSwing(x)); break;
    case Voicing: voicing = row(Voicing).law.isOn(x); break;
    default: break;
    }
}

void FxChorusTesk::finishChannel(int channel, float* out, int n)
{
    // With the voicing off the block passes unchanged and the chain does not run, so its filter
    // states stand still until it is switched back on.
    if (voicing)
        chains[channel].process(out, n);
}

void FxChorusTesk::reset()
{
    ChorusFrame::reset();
    // The voice chains carry on across a power cycle unless a non-finite block broke them.
    clearBrokenStates(chains);
}
