#pragma once

#include "Core/AutoBuffer.h"
#include "ORBA/Modulation/ChorusVoiceLine.h"

// The multi-voice delay-line chorus that several second-generation effects
// hold by value: two chorus channels, each with its own line, LFO, voice
// count and base delay, mixed through a mid/side width stage and a pan per
// channel into two outputs, each blended with its dry input. With one audio
// channel only chorus channel 0 runs, without width or pan.
//
// Setters take the channel first (0 selects channel 0, anything else channel
// 1); a value documented as 0..1 outside that range (or NaN) is ignored.
class stereoChorusCore
{
public:
    enum LFOType
    {
        Cosine = 0,
        Triangle = 1,   // +1 at the start of the period, -1 at its middle
        RisingRamp = 2, // up over 90 % of the period, down over the rest
        FallingRamp = 3 // up over 10 % of the period, down over the rest
    };

    static constexpr int kLineLength = ChorusVoiceLine::kLength;
    static constexpr int kMostVoices = kChorusVoices;

    stereoChorusCore();
    stereoChorusCore(const stereoChorusCore&) = delete;
    stereoChorusCore& operator=(const stereoChorusCore&) = delete;

    // Hz; must be above 0 (owners pass 0.008 Hz and more).
    void setRate(int channel, float hz);
    // Swing of the voice delays: 0..1 for 0..2 ms.
    void setDepth(int channel, float x);
    // 0..3; anything else is ignored.
    void setLFOType(int channel, LFOType type);
    // 1..4; anything else is ignored.
    void setNoVoice(int channel, int voices);
    // Base delay 19 x + 1 ms; the voices sit 2, 4, 9 and 19 ms above it.
    void setDelay(int channel, float x);
    // Share of the channel's chorus sent to output 1.
    void setPan(int channel, float p);
    // Side raised and mid lowered by 12 w dB.
    void setWidth(float w);
    // Wet share of both outputs.
    void setMix(float m);
    // Clears the lines and places the voices for `fs`; the LFOs carry on.
    void setSampleRate(float fs);
    // Clears the lines only.
    void reset();

    // One block of `channels` channels: 1 reads and writes channel 0 only,
    // 2 or more channels 0 and 1 (further channels are left alone). An output
    // may be its own input array. Blocks of up to kMaxChunkSamples allocate
    // nothing; buffers for longer ones grow only.
    void process(float* const* inputs, float* const* outputs, int samples, int channels);

    // For reset(): false once a non-finite sample has reached a line.
    bool stateIsFinite() const;

    // Views for tests and owners.
    float rateTarget(int channel) const { return at(channel).rateTarget; }
    float smoothedRate(int channel) const { return at(channel).rate; }
    float depthTarget(int channel) const { return at(channel).depthTarget; }
    float smoothedDepth(int channel) const { return at(channel).depth; }
    int voiceCount(int channel) const { return at(channel).voices; }
    int lfoType(int channel) const { return at(channel).type; }
    float voiceDelay(int channel, int voice) const { return at(channel).voiceDelay[voice]; }
    float pan(int channel) const { return at(channel).pan; }
    float sideGain() const { return side; }
    float midGain() const { return mid; }
    float mixShare() const { return mix; }
    float rate() const { return sampleRate; }

private:
    struct Channel
    {
        ChorusVoiceLine line;
        int counter = 0;
        float rateTarget = 4.0f;
        float rate = 0.08f;
        float depthKnob = 0.5f;
        float depthTarget = 0.0f;
        float depth = 0.0f;
        int type = Cosine;
        int voices = 2;
        float delayKnob = 0.5f;
        float baseMs = 10.5f;
        float voiceDelay[kMostVoices] = {};
        float pan = 0.0f;
    };

    Channel& at(int channel) { return lanes[channel == 0 ? 0 : 1]; }
    const Channel& at(int channel) const { return lanes[channel == 0 ? 0 : 1]; }
    void placeVoices(Channel& c);
    float lfoValue(const Channel& c) const;
    // Sums the channel's voices into `wet` while writing `in` into its line.
    void runChannel(Channel& c, const float* in, float* wet, int samples);

    Channel lanes[2];
    float sampleRate = 44100.0f;
    float widthKnob = 0.5f;
    float side = 0.0f;
    float mid = 0.0f;
    float mix = 0.5f;
    AutoBuffer wet[2];
};

// The cross-panned pair the ensemble choruses and the vibe run: 4 Hz and
// 0.4 Hz, half depth, cosine LFOs, two voices at 22/24 ms (channel 0) and
// 12.5/14.5 ms (channel 1), each sent mostly to the opposite side, width 0.4
// and the wet signal alone.
void configureCrossPannedEnsemble(stereoChorusCore& core);
