#pragma once

#include "Common/CrossPan.h"
#include "Common/GlidingDelayLine.h"
#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"

// The pattern delay: eight taps, each at a position inside a pattern one bar
// long (quarter-note or triplet grid at the tempo) or of a fixed length, read
// a band-limited copy of the input; their sum recirculates through a line one
// pattern long, so the rhythm repeats every pattern and fades by the repeats.
// Shelves shape the echoes before they join the dry signal.
class fxTimeModeler : public FxBase
{
public:
    static constexpr int kTaps = 8;
    // Tap t (0..7) owns knobs 4t (position), 4t + 1 (level), 4t + 2 (pan), 4t + 3 (on/off).
    static constexpr int tapPosition(int t) { return 4 * t; }
    static constexpr int tapLevel(int t) { return 4 * t + 1; }
    static constexpr int tapPan(int t) { return 4 * t + 2; }
    static constexpr int tapOn(int t) { return 4 * t + 3; }
    enum Parameter
    {
        Grid = 4 * kTaps,
        Length, // a subdivision code, or a length in ms on the fixed grid
        Repeats,
        Reserved,
        WetLevel,
        Treble,
        Bass,
        Tone,
        Count
    };
    enum GridKind
    {
        QuarterNotes = 0,
        Triplets = 1,
        FixedLength = 2
    };

    // The lines hold 6 s at the running rate, so a pattern plays the length
    // its knob reads at every rate (a bar of more than 6 s is held to them).
    static constexpr float max_dly_time_sec = 6.0f;

    fxTimeModeler();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    // Silences the lines; positions, delays and the last outputs stay.
    void reset() override;
    void onBpmChanged() override;

    // Views for tests.
    float patternMs() const { return lengthMs; }
    float patternSamples() const { return lengthSamples; }
    float tapDelay(int t) const { return delay[t]; }
    int grid() const { return gridKind; }
    float repeatsGain() const { return repeats; }
    float wetGain() const { return wet; }
    int lineLength() const { return sides[0].taps.length(); }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    struct Side
    {
        // Neither line glides: each read sits a fixed distance behind the sample just written.
        GlidingDelayLine taps{GlidingDelayLine::Glide{1.0, 0.0f, false}};
        GlidingDelayLine loop{GlidingDelayLine::Glide{1.0, 0.0f, false}};
        float echoes[kTaps] = {};
        float last = 0.0f;
        FiltBiquad inLowPass, outLowPass, treble, bass;
        FiltOnePole inHighPass, outHighPass;
        AutoBuffer dry;
    };

    // A delay in samples held where a read behind the sample just written stays in the lines.
    float heldDelay(float samples) const;
    void applyLength();
    void applyPosition(int t);
    // One sample of one side: returns the recirculated pattern, fills side.echoes.
    float tick(Side& side, float x);
    // The filtered sum becomes the side's last output.
    float finish(Side& side, float sum);
    std::wstring positionText(float x);
    std::wstring lengthText(float x);
    std::wstring panText(float x);

    Side sides[2];
    float delay[kTaps] = {};
    float level[kTaps] = {};
    bool on[kTaps] = {};
    CrossPan pan[kTaps];
    int gridKind = QuarterNotes;
    float lengthMs = 0.0f;
    float lengthSamples = 0.0f;
    float repeats = 0.0f;
    float wet = 0.0f;
};
