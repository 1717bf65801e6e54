#pragma once

#include "Core/AutoBuffer.h"

#include <algorithm>

namespace vlm::mivo
{
// What the engine plays for a block it must skip (an edit holds the chain),
// leaving no step: the skipped block goes on from the last sample played and
// fades that level to silence over kSamples, and the next block played
// through the chain fades in from where the skip left off over kSamples. A
// step is then at most the signal's own plus a kSamples-th of the levels
// faded. Audio thread only; nothing is allocated.
template <int Channels>
class SkipFade
{
public:
    // 1.3 ms at 48 kHz: little gap, and a fade of a full-scale level moves it
    // by at most 1/64 a sample.
    static constexpr int kSamples = 64;

    // In place of a block the chain could not run (silence when muted).
    void skip(AutoBuffer* outputs, int channels, bool muted)
    {
        if (skipped == 0)
            std::copy(last, last + Channels, held);
        const int n = channels > 0 ? outputs[0].count : 0;
        for (int c = 0; c < std::min(channels, Channels); ++c)
        {
            float* out = outputs[c].data;
            if (out == nullptr)
                continue;
            for (int i = 0; i < outputs[c].count; ++i)
            {
                const float gain = 1.0f - static_cast<float>(std::min(skipped + i + 1, kSamples)) / kSamples;
                out[i] = muted ? 0.0f : held[c] * gain;
            }
        }
        skipped = std::clamp(skipped + n, 1, kSamples); // in a run of skips, even after an empty block
        played(outputs, channels);
    }

    // After a block the chain played: its start fades in from where a skip
    // before it left off.
    void fadeIn(AutoBuffer* outputs, int channels)
    {
        if (skipped > 0)
        {
            std::copy(last, last + Channels, from);
            skipped = 0;
            fadedIn = 0;
        }
        if (fadedIn >= kSamples)
            return;
        const int n = channels > 0 ? std::min(outputs[0].count, kSamples - fadedIn) : 0;
        for (int c = 0; c < std::min(channels, Channels); ++c)
        {
            float* out = outputs[c].data;
            if (out == nullptr)
                continue;
            for (int i = 0; i < std::min(n, outputs[c].count); ++i)
            {
                const float w = static_cast<float>(fadedIn + i + 1) / kSamples;
                out[i] = from[c] + (out[i] - from[c]) * w;
            }
        }
        fadedIn += n;
    }

    // After any block played: where the next skip goes on from.
    void played(const AutoBuffer* outputs, int channels)
    {
        for (int c = 0; c < std::min(channels, Channels); ++c)
            if (outputs[c].data != nullptr && outputs[c].count > 0)
                last[c] = outputs[c].data[outputs[c].count - 1];
    }

private:
    float last[Channels] = {}; // the last sample played on each channel
    float held[Channels] = {}; // the level a run of skips fades from
    float from[Channels] = {}; // the level the chain's output fades in from
    int skipped = 0;           // samples into the current run of skips, 0 for none
    int fadedIn = kSamples;    // samples of the fade-in done
};
} // namespace vlm::mivo
