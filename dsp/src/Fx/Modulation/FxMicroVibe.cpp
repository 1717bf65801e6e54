/*
 * Sets up a swept all-pass core from the knobs and sends its output through a voice chain. Both
 * keep their states between blocks, and reset clears them only where they are broken.
 */
#include "Fx/Modulation/FxMicroVibe.h"

#include "Core/ClearStates.h"
#include "Tables/Taper.h"

namespace
{
constexpr ParameterRow kMicroVibeParameters[FxMicroVibe::Count] = {
    {nullptr, 0.3f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};
constexpr int kMicroVibeOrder[FxMicroVibe::Count] = {FxMicroVibe::Rate, FxMicroVibe::Depth, FxMicroVibe::Feedback,
                                                     FxMicroVibe::Unused};
} // namespace

FxMicroVibe::FxMicroVibe() : FirstGenModulationFrame(kMicroVibeParameters, Count, Channels::PerChannel)
{
    setApplicationOrder(kMicroVibeOrder);
    start();
}

void FxMicroVibe::applyParameter(int index, float x)
{
    switch (index)
    {
    // The taper bends the knob before scaling: a tapered value of 0.5 gives 2.05 Hz.
    case Rate: core.setRate(static_cast<float>(3.9 * static_cast<double>(audioTaper(x)) + 0.1)); break;
    case Feedback: core.setFeedbackKnob(x); break;
    case Depth: core.setDepthKnob(x); break;
    default: break;
    }
}

void FxMicroVibe::processChannel(float* in, float* out, int n)
{
    core.process(in, out, n);
    // Works in place on what the core has just written, so it must come second.
    voice.process(out, n);
}

void FxMicroVibe::reset()
{
    clearBrokenStates(core, voice);
}
