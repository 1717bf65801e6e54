#pragma once

#include "Common/GlidingDelayLine.h"
#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Filters/FiltOnePole.h"
#include "Pitch/PvPitchShiftWhammy.h"
#include "Tempo/DelayBPM.h"

// The harmonizer delay: the input summed to mono feeds four pitch-shifted
// voices that follow a key (each a diatonic interval of the played note, with
// an octave shift); each voice repeats on its own line at one, two, three or
// four quarters of a base time. Voice 1 finds the played pitch and the other
// three follow it. The voices' sum joins the dry signal by the mix knob.
class FxDelayHarmonizer : public FxBase
{
public:
    static constexpr int kVoices = 4;
    // Voice v (0..3) owns knobs 8 + 3v (level), 9 + 3v (interval), 10 + 3v (octave).
    static constexpr int voiceLevel(int v) { return 8 + 3 * v; }
    static constexpr int voiceInterval(int v) { return 9 + 3 * v; }
    static constexpr int voiceOctave(int v) { return 10 + 3 * v; }
    enum Parameter
    {
        Sync,
        Time,
        Offset,
        Repeats,
        Mix,
        Scale,
        Key,
        Reserved,
        Count = 20
    };

    static constexpr float max_dly_time_sec = 6.01f;

    FxDelayHarmonizer();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    std::wstring getParameterText(int index) override;
    std::wstring getParameterText(int index, float value) override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    // Clears the voice lines and the shifters; delays, levels and gains stay.
    void reset() override;
    void onBpmChanged() override;

    // Views for tests.
    float baseTimeSamples() const { return baseTime; }
    float voiceTarget(int v) const { return voices[v].line.target(); }
    float voiceDelay(int v) const { return voices[v].line.delay(); }
    int voiceIntervalInForce(int v) const { return voices[v].interval; }
    int voiceOctaveInForce(int v) const { return voices[v].octave; }
    int keyRecord() const { return record; }
    float wetTarget() const { return wet.target; }
    float dryTarget() const { return dry.target; }
    int lineLength() const { return voices[0].line.length(); }
    bool voiceResting(int v) const { return voices[v].resting; }

    // The scale degree a knob value picks: 0 or +-2..+-8.
    static int intervalOf(float x);

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    struct Smoothed
    {
        float target = 0.0f;
        float now = 0.0f;
    };
    struct Voice
    {
        PvPitchShiftWhammy shifter;
        // The shifter leaves a trace of DC, which repeats near unity would
        // pile up in the line: it is taken off before the line.
        FiltOnePole blocker;
        // Glides 0.001 of the way a sample, with no snap.
        GlidingDelayLine line{GlidingDelayLine::Glide{0.001, 0.0f, false, true}};
        AutoBuffer work;
        Smoothed level;
        float feedback = 0.0f;
        float offset = 0.0f;
        float last = 0.0f;
        int interval = 0;
        int octave = 0;
        bool resting = false; // silent and skipped: neither shifter nor line runs
    };

    bool synced() const { return value(Sync) >= 0.5f; }
    void applyTime();
    void applyOffset();
    void applyKey();
    void tuneVoice(Voice& voice);
    void runVoice(Voice& voice, const float* mono, int n);
    // Whether a voice can be heard (its level is up or still fading out).
    static bool audible(const Voice& voice);
    // A voice no one hears rests; one that comes back starts from silence.
    void rest(Voice& voice, int n);
    void wake(Voice& voice);
    std::wstring timeText(float x);
    std::wstring keyText(float x);

    Voice voices[kVoices];
    AutoBuffer mono;
    DelayBPM notes;
    Smoothed wet;
    Smoothed dry;
    float baseTime = 0.0f;
    int root = 0;
    int scale = 0;
    int record = 0;
    bool minor = false;
};
