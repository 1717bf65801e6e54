#pragma once

#include "Common/CrossPan.h"
#include "Common/GlidingDelayLine.h"
#include "Core/AutoBuffer.h"
#include "Core/BlockChunk.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"

// The delay pedal's pattern engine: one recirculating line per channel with
// its own time, feedback, level and hi-cut, and sixteen free taps that read
// the same line, each with its own time, level and stereo position. Every
// time is in milliseconds, so the tempo changes nothing. A switch sends the
// echoes to outputs of their own.
//
// Wet output on: the engine passes iChannels pointers per array, so the form
// follows that count: 4 or more, dry L, echoes L, dry R, echoes R; 2 or 3,
// the left channel alone with dry at 0 and echoes at 1; 1, the echoes added
// into output 0 as with it off.
class fxMivoDelayCustomBeat : public FxBase
{
public:
    static constexpr int kTaps = 16;
    // Tap k owns knobs 3k (time, ms), 3k + 1 (level) and 3k + 2 (pan).
    static constexpr int tapTime(int k) { return 3 * k; }
    static constexpr int tapLevel(int k) { return 3 * k + 1; }
    static constexpr int tapPan(int k) { return 3 * k + 2; }
    enum Parameter
    {
        LineTime = 3 * kTaps, // ms
        TimeMode,
        Unused,
        Feedback,
        DelayLevel,
        HiCut,
        Treble,
        Bass,
        WetOutput,
        Count
    };

    // Every time up to 6 s plays as set, at every rate: the lines hold that
    // long at the running rate.
    static constexpr float max_dly_time_sec = 6.0f;

    fxMivoDelayCustomBeat();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    // Silences both lines; positions, glides and finite filter states stay.
    void reset() override;

    // Views for tests.
    float targetDelay() const { return lines[0].line.target(); }
    float currentDelay(int channel) const { return lines[channel].line.delay(); }
    float tapDelay(int k) const { return delay[k]; }
    float feedbackGain() const { return feedback; }
    float wetGain() const { return wet; }
    int lineLength() const { return lines[0].line.length(); }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    struct Line
    {
        // A time constant of 1000 samples, snapped within 0.0001 samples.
        GlidingDelayLine line{GlidingDelayLine::Glide{0.001, 0.0001f, false, true}};
        float last = 0.0f; // the hi-cut feedback sample
        FiltOnePole hiCut;
        FiltBiquad treble;
        FiltBiquad bass;
        AutoBuffer dry;
        // The taps' echoes of a block: tap k's from k x kEchoRow on.
        AutoBuffer echoes;
    };

    // A block's row of echoes, a little longer than the block so that the
    // sixteen stores of one sample do not all fall on the same cache sets.
    static constexpr int kEchoRow = kMaxChunkSamples + 16;

    // The taps' delays without repeats, and which of them each tap reads.
    void findDistinctDelays();
    // Sample i of a block on one line: writes, reads the taps' echoes and the feedback.
    void tick(Line& ch, float x, int i);
    void runBlock(float* const* inputs, float* const* dryOuts, float* const* wetOuts, int lineCount, bool separate,
                  int n);

    Line lines[2];
    float delay[kTaps] = {};
    float level[kTaps] = {};
    float distinctDelay[kTaps] = {};
    int readOfTap[kTaps] = {};
    int distinctDelays = 0;
    CrossPan pan[kTaps];
    float feedback = 0.0f;
    float wet = 0.0f;
    bool separateOutput = false;
};
