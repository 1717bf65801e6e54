/*
 * Runs each sample through a feedback loop: the previous delayed output, scaled, joins the input
 * on its way into the line, and the new output is kept for the next sample and mixed with the dry
 * signal.
 */
#include "Common/Modulation/SweptFlangerPair.h"

#include "Common/FeedbackSoftClip.h"
#include "Common/Modulation/FamilyGlides.h"

#include <cmath>

SweptFlangerPair::SweptFlangerPair()
{
    familyglides::startRate(rate, familyglides::kChorusStartHz);
    swing.setCoefficient(familyglides::kSwingShare);
    mix.setCoefficient(familyglides::kRateShare);
}

float SweptFlangerPair::runOne(int channel, float x, float hz, float mixNow, float swingNow, const Settings& s)
{
    // A reference, so the new output is stored for the next call; fed is a copy, which the clip
    // and blocker can change without touching it.
    float& last = lastWet[channel];
    float fed = last;
    if (s.boundedLoop)
    {
        fed = feedbackSoftClip(last);
        loopBlockers[channel].DCBlockProcess(&fed, &fed, 1);
    }
    // The input gain of the circuit is 1.
    last = lines[channel].run(x + s.feedback * fed, s.centre, swingNow, hz);
    const float wet = last * mixNow;
    return s.subtract ? x - wet : wet + x;
}

void SweptFlangerPair::process(float* const* in, float* const* out, int n, bool stereo, const Settings& s)
{
    for (int i = 0; i < n; ++i)
    {
        const float hz = rate.step();
        const float m = mix.step();
        const float w = swing.step();
        out[0][i] = runOne(0, in[0][i], hz, m, w, s);
    }
    // A mono block leaves channel 1's line, sweep counter and last output where they stood.
    if (!stereo)
        return;
    // Read, not stepped: a second round of steps would make the glides run twice as fast in
    // stereo.
    const float hz = rate.value();
    const float m = mix.value();
    const float w = s.secondSwingSign * swing.value();
    for (int i = 0; i < n; ++i)
        out[1][i] = runOne(1, in[1][i], hz, m, w, s);
}

void SweptFlangerPair::reset()
{
    for (SweptDelay& line : lines)
        line.reset();
    for (float& w : lastWet)
        if (!std::isfinite(w))
            w = 0.0f;
    for (FiltOnePole& blocker : loopBlockers)
        blocker.reset();
}

void SweptFlangerPair::prepareForRate()
{
    for (FiltOnePole& blocker : loopBlockers)
        blocker.DCBlockSetFc(kLoopBlockerHz);
}
