/*
 * Feeds each line as usual but takes its echoes from a reader of its own, which restarts whenever
 * the rate is prepared.
 */
#include "MivoDelay/DelayModule/fxMivoDelayReverse.h"

fxMivoDelayReverse::fxMivoDelayReverse()
{
    start();
    // The delay starts at the set time: no glide at start.
    for (Channel& ch : channels)
        ch.delay = target;
}

void fxMivoDelayReverse::prepareForRate()
{
    PedalDelayFrame::prepareForRate();
    for (ReverseReadout& r : readers)
        r.restart(0);
}

void fxMivoDelayReverse::runDelayLoop(Channel& ch, const float* in, float* echoes, int n)
{
    ReverseReadout& reader = readers[indexOf(ch)];
    for (int i = 0; i < n; ++i)
    {
        glideDelay(ch, target, target, 1e-5f);
        // Written before the read, so the newest index handed to the reader is this sample's,
        // while ch.last is still the previous echo.
        ch.line.write(in[i] + feedback * ch.last);
        const float y =
            reader.next(ch.line.data(), ch.line.length(), ch.line.newestIndex(), ch.delay, ramp.data, rampSamples());
        echoes[i] = wet * loopSample(ch, y);
    }
}
