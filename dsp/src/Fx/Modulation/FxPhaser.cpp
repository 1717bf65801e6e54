/*
 * Routes three knobs to the all-pass core, which holds the sweep and filter states; the core's
 * output is the effect's output.
 */
#include "Fx/Modulation/FxPhaser.h"

#include "Core/ClearStates.h"

namespace
{
constexpr ParameterRow kPhaserParameters[FxPhaser::Count] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.3f, law::tenths()},
    {nullptr, 1.0f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};
} // namespace

FxPhaser::FxPhaser() : FirstGenModulationFrame(kPhaserParameters, Count, Channels::PerChannel)
{
    start();
}

void FxPhaser::applyParameter(int index, float x)
{
    switch (index)
    {
    case Feedback: core.setFeedbackKnob(x); break;
    // Linear from 0.1 to 5 Hz; the default 0.3 gives 1.57 Hz.
    case Rate: core.setRate(static_cast<float>(4.9 * static_cast<double>(x) + 0.1)); break;
    case Depth: core.setDepthKnob(x); break;
    default: break;
    }
}

void FxPhaser::reset()
{
    clearBrokenStates(core);
}
