#include "ORBA/Delay/FxReverseDelay.h"

#include "Core/ClearStates.h"

FxReverseDelay::FxReverseDelay() : NineSecondDelayFrame(kRows, Count, Time, Sync, 0.9, 0.1)
{
    start();
    delay = target;
    // The level starts at half until the level knob is applied again (a new
    // value or a rate change), as players have always heard it.
    level = 0.5f;
}

void FxReverseDelay::prepareMember()
{
    // The ramp has just been rebuilt for the rate: a running fade ends here,
    // and the reader starts with the writer.
    reader.restart(0);
}

void FxReverseDelay::applyParameter(int index, float x)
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

void FxReverseDelay::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        glideDelay(1e-5f);
        line.write(in[i] + feedback * last);
        last = reader.next(line.data(), line.length(), line.newestIndex(), delay, ramp.data, rampSamples());
        out[i] = in[i] + last * level;
    }
    tone.process(out, out, n);
    // The dry sum reads the input again after the output was written.
    for (int i = 0; i < n; ++i)
        out[i] = out[i] + in[i];
}

void FxReverseDelay::clearBrokenStates()
{
    ::clearBrokenStates(tone);
}
