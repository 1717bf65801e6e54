/*
 * Convolves the input with a body response held in one of two FIR slots, cross-fading linearly
 * when the response changes after the first block. useBody only loads a slot and sets the fade and
 * priming state; the next convolve acts on it, first running the stored past input through the
 * incoming slot, then recording the new block. The free functions at the end turn stored knob
 * values into a type code and decibels.
 */
#include "Amp/ampAcoustic/AcousticFrame.h"

#include "Amp/ampAcoustic/AcousticBodies.h"
#include "mivoAmp/AmpChoices.h"

#include <algorithm>

AcousticFrame::AcousticFrame(const ParameterRow* table, int count, int taps)
    : FxBase(table, count), bodies{RealtimeFir(taps), RealtimeFir(taps)}, bodyTaps(taps),
      past(static_cast<size_t>(taps), 0.0f)
{
}

void AcousticFrame::reset()
{
    for (RealtimeFir& body : bodies)
        body.reset();
    // Ending the fade leaves the newer body at its full share. anyBlock stays set, so later
    // changes still cross-fade.
    fadeLeft = 0;
    primePending = false;
    std::fill(past.begin(), past.end(), 0.0f);
}

std::wstring AcousticFrame::getParameterName(int index)
{
    if (index < 0 || index >= getNumParameters())
        return L"Knob";
    return FxBase::getParameterName(index);
}

void AcousticFrame::useBody(const float* response, float level)
{
    RealtimeFir& now = bodies[playing];
    if (response == now.tapData())
        return;
    if (!anyBlock || now.tapData() == nullptr)
    {
        now.useStored(response, bodyTaps, bodyTaps);
        levels[playing] = level;
        return;
    }
    if (fadeLeft > 0)
    {
        RealtimeFir& outgoing = bodies[1 - playing];
        if (response == outgoing.tapData())
        {
            // Back to the body that is fading out: the fade turns round.
            playing = 1 - playing;
            // Taking the complement keeps both weights where they are: with 453 taps and 100
            // samples left, the incoming body has the share 353/453; after the swap 353 are left,
            // and that body, now outgoing, still has 353/453.
            fadeLeft = bodyTaps - fadeLeft;
            return;
        }
        // A third body takes the incoming slot; the fade runs on.
        now.useStored(response, bodyTaps, bodyTaps);
        levels[playing] = level;
        primePending = true;
        return;
    }
    playing = 1 - playing;
    bodies[playing].useStored(response, bodyTaps, bodyTaps);
    levels[playing] = level;
    fadeLeft = bodyTaps;
    primePending = true;
}

void AcousticFrame::primeIncoming()
{
    RealtimeFir& body = bodies[playing];
    body.reset();
    // Oldest first: from the write position to the end, then from the start.
    const int pieces[2][2] = {{pastAt, bodyTaps - pastAt}, {0, pastAt}};
    for (const auto& piece : pieces)
        for (int at = piece[0], left = piece[1]; left > 0;)
        {
            // Pieces must fit `incoming`, which here only catches output nobody hears; convolve
            // overwrites it afterwards.
            const int m = std::min(left, kMaxChunkSamples);
            body.process(past.data() + at, incoming, m);
            at += m;
            left -= m;
        }
    primePending = false;
}

void AcousticFrame::keepPast(const float* in, int n)
{
    // Of a block longer than the ring only the last bodyTaps samples are kept. pastAt ends on the
    // oldest sample, where primeIncoming starts reading.
    for (int i = std::max(0, n - bodyTaps); i < n; ++i)
    {
        past[static_cast<size_t>(pastAt)] = in[i];
        if (++pastAt == bodyTaps)
            pastAt = 0;
    }
}

void AcousticFrame::convolve(const float* in, int n)
{
    anyBlock = true;
    // Priming has to come before keepPast: the ring must hold only input older than this block, or
    // the incoming body would be fed the block twice.
    if (primePending)
        primeIncoming();
    keepPast(in, n);
    if (fadeLeft <= 0)
    {
        bodies[playing].process(in, convolved, n);
        if (levels[playing] != 1.0f)
            for (int i = 0; i < n; ++i)
                convolved[i] *= levels[playing];
        return;
    }
    bodies[1 - playing].process(in, convolved, n);
    bodies[playing].process(in, incoming, n);
    const float length = static_cast<float>(bodyTaps);
    const float outgoingLevel = levels[1 - playing], incomingLevel = levels[playing];
    for (int i = 0; i < n; ++i)
    {
        // The count can run out inside a block; the samples after that take the new body alone.
        const float share = fadeLeft > 0 ? 1.0f - static_cast<float>(fadeLeft) / length : 1.0f;
        convolved[i] = (1.0f - share) * outgoingLevel * convolved[i] + share * incomingLevel * incoming[i];
        if (fadeLeft > 0)
            --fadeLeft;
    }
}

namespace acousticlaw
{
int bodyTypeCode(float x)
{
    const int k = ampchoice::rangeCodeWide(x, acousticbody::kTypeCount - 1);
    return k < 0 ? acousticbody::kTypeCount - 1 : k;
}

float knobDb(float x, double range)
{
    // With range 12, 0.6 gives 14.4 - 12 = 2.4 dB and 0.5 gives 0 dB.
    return static_cast<float>(static_cast<double>(x) * 2.0 * range - range);
}
} // namespace acousticlaw
