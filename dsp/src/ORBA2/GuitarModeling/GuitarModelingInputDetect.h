#pragma once

#include "Core/AutoBuffer.h"
#include "Filters/FiltBiquad.h"
#include "Fir/RealtimeFir.h"
#include "Oversampling/Resample.h"
#include "Spectral/SampleRing.h"
#include "Spectral/VlmFFTWrapper.h"

#include <cstdint>

// Counts the single notes a player plucks while the guitar-modelling blocks
// measure a guitar, decides when enough have rung, and gives up with a reason
// when the playing stops. Also classes the input level for the level check.
// Works on one channel brought down to 5512.5 Hz: a per-sample envelope stage
// arms an onset flag when the level jumps; a frame stage (512-point spectra
// every 256 samples) confirms each note by its spectral flux.
//
// A plain member of its block, driven only by it (parameter calls and audio
// under the engine lock). Work buffers grow only, so the audio path stops
// allocating once it has seen its longest block.
class GuitarModelingInputDetect
{
public:
    enum Status
    {
        kWaiting = 0,
        kListening = 1,
        kCountdown = 2, // enough notes; the input is ignored until the countdown ends
        kComplete = 3,
        kEnded = 4, // ended early; the failure reason tells why
    };
    enum Reason
    {
        kNoReason = 0,
        kStoppedAbruptly = 1,
        kStoppedOrTooSlow = 2,
    };
    enum LevelClass
    {
        kNoSignal = 0,
        kTooSoft = 1,
        kGood = 2,
        kTooLoud = 3,
    };
    static constexpr float kAnalysisRate = 5512.5f;
    static constexpr int kFftSize = 512;
    static constexpr int kHop = 256;

    GuitarModelingInputDetect();

    // Calling thread: designs the conditioning for input at `rate`.
    void setSampleRate(float rate);
    float getSampleRate() const { return inputRate; }
    void reset();

    // n samples at the input rate; in is only read.
    void analyze(const float* in, int n);
    // n samples at 5512.5 Hz.
    void core_process(const float* in, int n);
    void preview_process(const float* in, int n);

    int getInputStatus() const { return status; }
    int getInputNoteCnt() const { return noteCount; }
    int getPreviewStatus() const { return levelClass; }
    float getCurrentEnv() const { return peakEnvelope; }
    // The stored reason (2 once more than three notes were counted); clears it.
    int getInputDetectionFailedReason();
    // 1 level check, 0 normal detection; other values change nothing.
    void setLevelCheckMode(int mode);
    bool inLevelCheckMode() const { return levelCheck; }

    // For tests: frames analysed since the last reset (before any wrap).
    int frameCounter() const { return frame; }
    int countdownLeft() const { return countdown; }

private:
    void detect(const float* in, int n, bool previewMode);
    void envelopeStage(const float* in, int n, bool previewMode);
    void endDetection(int why, bool previewMode);
    void reportLevel(int n, bool previewMode);
    void frameAll(const float* in, int n, bool previewMode);
    void analyseFrame(bool previewMode);
    void countNote(bool previewMode);
    int classOfLevel() const;

    float inputRate = 44100.0f;

    // Conditioning.
    RealtimeFir antiAlias;
    FiltBiquad highPass;
    Resample resampler;
    AutoBuffer filtered, decimated;

    // Framing and spectrum.
    SampleRing ring;
    AutoBuffer frameBuffer, magnitude, previousMagnitude;
    VlmFFTWrapper fft;
    int32_t frame = 0;

    // Envelope stage.
    float slowEnvelope = 0.0f, fastEnvelope = 0.0f, peakEnvelope = 0.0f;
    float floorLevel = 0.01f;
    AutoBuffer history;
    int32_t historyIndex = 0;
    int32_t onset = 0;
    int32_t noteCount = 0;
    int32_t lastNoteFrame = -10;
    int32_t quietCount = 0;
    int32_t levelReportCount = 0;
    int32_t status = kWaiting;
    int32_t reason = kNoReason;
    int32_t countdown = 0;
    int32_t levelClass = kNoSignal;
    bool levelCheck = false;
};
