#include "Fx/Delay/FirstGenerationDelayFrame.h"
#include "Core/Glide.h"

#include "Common/DelayTimeKnob.h"
#include "Common/SharedRandom.h"
#include "Core/UnitRange.h"

#include <cmath>

FirstGenerationDelayFrame::FirstGenerationDelayFrame(const ParameterRow* table, int count, const Row& row,
                                                     int timeIndex, int syncIndex)
    : FxBase(table, count), voice(row), timeIndex(timeIndex), syncIndex(syncIndex)
{
    line.prepare(kLineLength);
}

float FirstGenerationDelayFrame::audioTaper(float x)
{
    return 0.37623838f * x + 0.31467932f * x * x + 0.16335705f * x * x * x + 0.1445363f * x * x * x * x;
}

float FirstGenerationDelayFrame::noteDelay(float x)
{
    return delaytime::noteSamples(notes, x, bpm());
}

bool FirstGenerationDelayFrame::synced() const
{
    return voice.sync == SyncRule::HighOn ? syncSwitch >= 0.5f : syncSwitch <= 0.5f;
}

void FirstGenerationDelayFrame::applyTime()
{
    const float x = value(timeIndex);
    // What does not fit the line (a whole note at a slow tempo, long heads at
    // a high rate) is held to its last sample.
    target = delaytime::held(synced() ? noteDelay(x) : freeDelay(x), line.longestDelay());
}

void FirstGenerationDelayFrame::applySync(float x)
{
    syncSwitch = x;
    applyTime();
}

std::wstring FirstGenerationDelayFrame::customText(int index, float x)
{
    if (index != timeIndex)
        return FxBase::customText(index, x);
    if (synced())
        return notes.getBPMName(clampUnit(x));
    return delaytime::millisecondsText(target / voice.shownDivisor);
}

void FirstGenerationDelayFrame::prepareForRate()
{
    line.reset();
    voicing.design();
    prepareMember();
}

void FirstGenerationDelayFrame::process(float** inputs, float** outputs, int samples)
{
    blockStarts = true;
    FxBase::process(inputs, outputs, samples);
}

float FirstGenerationDelayFrame::readLine()
{
    const int n = line.length();
    const int newest = line.newestIndex();
    const float* samples = line.data();
    switch (voice.read)
    {
    case Read::Interpolated: return line.read(delay);
    case Read::Truncated:
    {
        // w - d truncated towards zero, as the model has always read.
        int k = static_cast<int>(static_cast<float>(newest) - delay);
        if (k < 0)
            k += n;
        return samples[k];
    }
    case Read::Heads:
    {
        const int h = static_cast<int>(static_cast<double>(delay) / 3.0);
        auto at = [&](int distance) {
            const int p = newest - distance;
            return samples[p < 0 ? p + n : p];
        };
        const float a = at(h), b = at(2 * h), c = at(3 * h);
        switch (headMode)
        {
        case 0: return (a + c) * 0.5f;
        case 1: return (a + b) * 0.5f;
        case 2: return (b + c) * 0.5f;
        default: return (a + b + c) / 3.0f;
        }
    }
    case Read::Backward: return backward.next(samples, n, newest, delay, ramp.data, rampSamples());
    }
    return 0.0f;
}

void FirstGenerationDelayFrame::processChannel(float* in, float* out, int n)
{
    if (blockStarts)
    {
        blockStarts = false;
        // Tape and analog wander: one draw per host block.
        const bool wanders = voice.jitterHigh > 0.0f && analogOn;
        jitter = wanders ? voice.jitterLow + (voice.jitterHigh - voice.jitterLow) * sharedrandom::uniform() : 0.0f;
        startBlock();
    }
    for (int i = 0; i < n; ++i)
    {
        delay = gliderule::ReachingInDouble::next(delay, target + jitter, voice.glide);
        if (std::fabs(target - delay) < voice.snap)
            delay = target;
        // The glide stays between the old delay and the goal; the goal may lie past the line.
        delay = delaytime::held(delay, line.longestDelay());
        const float x = in[i];
        line.write(x * 1.0f + feedback * last);
        last = readLine();
        out[i] = voice.echoesOnly ? level * last : x + level * last;
    }
    finishPiece(in, out, n);
}

void FirstGenerationDelayFrame::finishPiece(const float* in, float* out, int n)
{
    if (voice.voiced && analogOn)
        voicing.process(out, n);
    filterOutput(out, n);
    // The dry sum reads the input buffer again after the output was written.
    if (voice.dryAfter)
        for (int i = 0; i < n; ++i)
            out[i] += in[i];
}

void FirstGenerationDelayFrame::reset()
{
    line.reset();
    if (!std::isfinite(last))
        last = 0.0f;
    voicing.reset();
    clearBrokenStates();
}

void FirstGenerationDelayFrame::onBpmChanged()
{
    // Neither clears the line nor jumps: d glides to the new target.
    applyTime();
}
