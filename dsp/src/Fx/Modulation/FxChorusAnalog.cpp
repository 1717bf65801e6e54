#include "Fx/Modulation/FxChorusAnalog.h"

#include "Core/ClearStates.h"

namespace
{
constexpr ParameterRow kChorusAnalogParameters[FxChorusAnalog::Count] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.2f, law::tenths()},
    {nullptr, 0.7f, law::tenths()},
    {nullptr, 0.8f, law::tenths()},
};
// The tone first: its defaults and re-application follow this order.
constexpr int kChorusAnalogOrder[FxChorusAnalog::Count] = {FxChorusAnalog::Tone, FxChorusAnalog::Rate,
                                                           FxChorusAnalog::Depth, FxChorusAnalog::Mix};
} // namespace

FxChorusAnalog::FxChorusAnalog() : ChorusFrame(kChorusAnalogParameters, Count)
{
    setApplicationOrder(kChorusAnalogOrder);
    start();
}

void FxChorusAnalog::applyParameter(int index, float x)
{
    switch (index)
    {
    case Mix: setMix(x); break;
    case Rate: setRateKnob(x, 9.92, 0.08); break;
    case Depth: setSwing(sweepSwing(x)); break;
    case Tone:
        toneCorner = 8000.0f * x + 500.0f;
        for (FiltOnePole& f : tone)
            f.setLPF(toneCorner);
        break;
    default: break;
    }
}

void FxChorusAnalog::finishChannel(int channel, float* out, int n)
{
    tone[channel].process(out, out, n);
}

void FxChorusAnalog::reset()
{
    ChorusFrame::reset();
    // The tone filters carry on across a power cycle unless a non-finite block broke them.
    clearBrokenStates(tone);
}
