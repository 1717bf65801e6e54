#include "Fx/Delay/FxDelayReverse.h"

#include "Common/DelayTimeKnob.h"
#include "Core/ClearStates.h"
#include "Fx/Delay/FirstGenerationDelayRows.h"

FxDelayReverse::FxDelayReverse() : FirstGenerationDelayFrame(kRows, Count, firstgenerationdelay::kReverse, Time, Sync)
{
    start();
    delay = target;
    // The level starts at half until the level knob is applied again (a new
    // value or a rate change), as players have always heard it.
    level = 0.5f;
}

float FxDelayReverse::freeDelay(float x) const
{
    return delaytime::freeSamples(0.9 * static_cast<double>(x) + 0.1);
}

void FxDelayReverse::prepareMember()
{
    // The fade ramp has just been rebuilt for the rate: a running fade ends,
    // and the reader starts again with the writer.
    const int next = line.newestIndex() + 1;
    backward.restart(next < line.length() ? next : 0);
}

void FxDelayReverse::clearBrokenStates()
{
    ::clearBrokenStates(tone);
}

void FxDelayReverse::applyParameter(int index, float x)
{
    switch (index)
    {
    case Level: level = x; break;
    case Feedback: feedback = x; break;
    case Tone: tone.setLPF(toneCorner(x)); break;
    case Time: applyTime(); break;
    case Sync: applySync(x); break;
    default: break;
    }
}
