#pragma once

#include "Core/BlockChunk.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "ORBA2/Synth/WaveGenerator.h"
#include "Pitch/PvPitchDetector.h"

// A three-voice synthesiser that plays along with the guitar: each voice is
// an oscillator at the detected pitch (transposed and detuned), through its
// own low-pass and level, shaped by the guitar's level envelope, summed and
// panned beside the dry signal. Pitch and envelope come from channel 0.
class FxGuitarSynth : public FxBase
{
public:
    static constexpr int kVoices = 3;
    enum Parameter
    {
        Attack,
        Release,
        DryLevel,
        WetLevel,
        FirstVoice, // voice v's parameters start at FirstVoice + 10 v
        Count = FirstVoice + 10 * kVoices
    };
    // A voice's parameters, from its first index.
    enum VoiceParameter
    {
        Wave,
        Mode,
        FixedFrequency,
        Shift,
        Detune,
        Duty,
        Cutoff,
        Q,
        VoiceLevel,
        Pan,
        VoiceParameterCount
    };
    enum class VoiceMode
    {
        Pitch,         // the fixed frequency, no envelope
        Envelope,      // the fixed frequency under the envelope
        EnvelopePitch, // the detected pitch under the envelope
    };

    FxGuitarSynth();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    void process(float**, float**, int) override {}
    // The envelope restarts from 0; the detector, the voices, the filters and
    // the gain glides keep their state (filters and detector are cleared only
    // once a non-finite sample has broken them).
    void reset() override;

    // Views for tests.
    const WaveGenerator& generator(int v) const { return voices[v].generator; }
    VoiceMode mode(int v) const { return voices[v].mode; }
    float cutoffHz(int v) const { return voices[v].cutoffHz; }
    float quality(int v) const { return voices[v].q; }
    float fixedHz(int v) const { return voices[v].fixedHz; }
    float shiftSemitones(int v) const { return voices[v].shift; }
    const FiltBiquad& voiceFilter(int v) const { return voices[v].lowPass; }
    float envelope() const { return envelopeValue; }
    float attackCoefficient() const { return attack; }
    float releaseCoefficient() const { return release; }
    float masterGain() const { return master; }
    float detectedPitch() const { return detector.getDetectedPitchFreq(); }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    struct Voice
    {
        WaveGenerator generator;
        VoiceMode mode = VoiceMode::EnvelopePitch;
        float fixedHz = 0.0f;
        float shift = 0.0f;
        float detuneCents = 0.0f;
        float cutoffHz = 16000.0f;
        float q = 0.7f;
        float level = 0.0f;
        float pan = 0.5f;
        FiltBiquad lowPass;
    };

    void applyVoiceParameter(Voice& voice, int j, float x);
    void followEnvelope(const float* in, int n);
    void feedDetector(const float* in, int n);
    void renderVoices(int n);
    void mixPiece(float* const* in, float* const* out, int channels, int n);

    PvPitchDetector detector;
    FiltBiquad detectorHighPass, detectorLowPass;
    // The detector takes fixed pieces, so that its framing never restarts.
    float detectorPiece[PvPitchDetector::kHop] = {};
    int detectorFill = 0;

    float attack = 0.0f, release = 0.0f;
    float envelopeValue = 0.0f;
    float dry = 0.0f, wet = 0.0f;
    float dryNow = 0.0f, wetNow = 0.0f, master = 0.0f; // a new synthesiser fades in

    Voice voices[kVoices];
    float envelopeBuffer[kMaxChunkSamples] = {};
    float voiceBuffer[kVoices][kMaxChunkSamples] = {};
};
