#pragma once

#include "Core/FxBase.h"
#include "Core/Glide.h"
#include "Delay/DelayLine.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Fir/ProcessFIR.h"
#include "ORBA2/Reverb/SpringReverb/SpringBandCompressor.h"
#include "ORBA2/Reverb/SpringReverb/SpringCoreTables.h"
#include "ORBA2/Reverb/SpringReverb/SpringTail.h"
#include "Oversampling/Resample.h"

// The frame of the third-generation spring reverbs (one channel). The host
// block is band-limited, faded in by the input gain and converted to 22050
// Hz; there a recirculating line, whose delay glides to the spring's echo
// delay, feeds its output back through 52 dispersion sections and two
// filters; the spring signal is band-limited, shaped and levelled, feeds the
// tail, and the mix of both, after two tone peaks, is converted back,
// filtered again and mixed with the dry input.
//
// Every filter runs on 22050 Hz samples but designs for the host rate, so
// each corner is given as f x (host rate / 22050).
class ThirdGenSpringFrame : public FxBase
{
public:
    static constexpr float kInternalRate = 22050.0f;
    static constexpr int kLineLength = 4410;
    // Internal blocks stay below the shortest echo delay (970 samples), so
    // every read of a block finds the line as the loop left it.
    static constexpr int kMaxInternalBlock = 960;

    // Nothing is cleared: the tails ring on across a bypass. Only state that
    // a non-finite sample has broken starts again from silence.
    void reset() override;

    float currentDelay() const { return delayNow; }
    float targetDelay() const { return delayTarget; }
    float loopGain() const { return loopGainValue; }
    float springLevel() const { return springLevelValue; }
    float tailLevel() const { return tailLevelValue; }
    float wetTarget() const { return wetRamp.targetValue(); }
    float dryTarget() const { return dryRamp.targetValue(); }
    float inputTarget() const { return inputRamp.targetValue(); }
    float rateRatio() const { return ratio; }
    // Internal samples made of the last host piece.
    int lastInternalLength() const { return internalLength; }
    const SpringTail& tail() const { return springTail; }
    const ProcessFIR& antiAliasFilter() const { return decimation; }
    const FiltBiquad& tonePeak(int k) const { return tone[k]; }

    // The internal block made of n host samples: round(n x 22050 / rate).
    static int internalLengthFor(int n, float rate);

protected:
    ThirdGenSpringFrame(const ParameterRow* table, int count, float wetFactor, float startLevel, float tailLevel);

    void prepareForRate() override;
    void processChannel(float* in, float* out, int samples) override;
    // Two channels (right is an instance of the same variant) piece by
    // piece, their dispersion cascades side by side in one pass.
    bool pairsChannels() const override { return true; }
    void processChannelPair(FxBase& right, float* inL, float* inR, float* outL, float* outR, int samples) override;

    // Settings of the knobs.
    void setLoopGain(float g) { loopGainValue = g; }
    void setDelayTarget(float samples) { delayTarget = samples; }
    void setLevels(float spring, float tail)
    {
        springLevelValue = spring;
        tailLevelValue = tail;
    }
    void setRoom(float roomSize, float dampingCornerHz);
    void setMixTargets(float wet, float dry);
    void setInputTarget(float g) { inputRamp.setTarget(g); }
    // Low peak at 120 Hz (Q 0.7) and high peak at 2500 Hz (Q 0.6), gains in dB.
    void setTone(float lowDb, float highDb);

    // Hooks of a variant that excites the spring itself: called once per
    // internal block with the filtered input a; may add to a and writes the
    // extra tail input (or leaves it at 0).
    virtual void exciteSpring(float* /*a*/, float* /*tailExtra*/, int /*n*/) {}
    // True when the tail takes 0.75 x the spring signal plus 4 x tailExtra
    // instead of the spring signal alone.
    virtual bool tailTakesExtra() const { return false; }
    // After each host piece, with its finished output.
    virtual void afterPiece(const float* /*out*/, int /*n*/) {}

private:
    // Host samples per piece: their internal block stays within kMaxInternalBlock.
    static int pieceLength();
    void runPiece(const float* in, float* out, int n);
    // A piece's steps: into the internal rate (returns the internal length),
    // the core before and after its dispersion cascade (which runs over b),
    // and back to the host rate with the mix.
    int enterPiece(const float* in, int n);
    void coreBeforeCascade(int m);
    void coreAfterCascade(int m);
    void leavePiece(float* out, int n, int m);
    void readLoop(float* b, int m);
    void closeLoop(const float* a, float* b, float* v, int m);
    void loadAntiAliasTable();
    // Runs a freshly loaded filter once over zeros, so that its work buffer
    // is made here and not in the first block (its history stays zero).
    void warm(ProcessFIR& fir, int n);
    void designCore();

    const float wetScale;
    float ratio = 1.0f;

    ProcessFIR decimation, interpolation, bandLimit;
    Resample down, up;
    Glide inputRamp, wetRamp, dryRamp;

    FiltBiquad inputShelf, inputHighPass;
    RingDelayLine line = RingDelayLine::ofLength(kLineLength);
    float delayNow = 970.2f;
    float delayTarget = 1235.0f;
    float loopGainValue = 0.85f;
    FiltBiquad sections[kSpringCoreSections];
    FiltBiquad* sectionOrder[kSpringCoreSections];
    FiltOnePole feedbackHighPass;
    FiltBiquad feedbackPeak;
    FiltBiquad postShelf, postPeak;
    SpringBandCompressor compressor;
    SpringTail springTail;
    float springLevelValue, tailLevelValue;
    FiltBiquad tone[2];

    int internalLength = 0;
    float dry[kMaxChunkSamples] = {};
    float hostWork[kMaxChunkSamples] = {};
    float internalIn[kMaxInternalBlock] = {};
    float a[kMaxInternalBlock] = {};
    float b[kMaxInternalBlock] = {};
    float v[kMaxInternalBlock] = {};
    float tailIn[kMaxInternalBlock] = {};
    float tailExtra[kMaxInternalBlock] = {};
};
