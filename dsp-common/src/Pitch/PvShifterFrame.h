#pragma once

#include "Core/AutoBuffer.h"
#include "Oversampling/Resample.h"
#include "Pitch/PvWholeHopPhase.h"
#include "Spectral/InternalRateBridge.h"
#include "Spectral/SampleRing.h"
#include "Spectral/VlmFFTWrapper.h"

#include <cstdint>

// The phase-vocoder engine shared by the pitch shifters and the attack
// smoother: 1024-point Hann frames at 44100 Hz, per-bin phase propagation,
// frames joined by the shared crossfade curves, a seam memory that smooths
// the join while the shift glides, input and output rings, and the host-rate
// conversion around it. Variants hold their hop, ring sizing, glide range and
// the iteration steps that differ.
class PvShifterFrame
{
public:
    static constexpr int kFrameSize = 1024;
    static constexpr int kBins = kFrameSize / 2;

    virtual ~PvShifterFrame() = default;
    PvShifterFrame(const PvShifterFrame&) = delete;
    PvShifterFrame& operator=(const PvShifterFrame&) = delete;

    void setSampleRate(float hostRate) { bridge.setHostRate(hostRate); }
    float getSampleRate() const { return bridge.getHostRate(); }
    virtual void setSemitone(float semitones) = 0;
    float getSemitone() const { return targetSemitone; }

    // Silences the tool and restarts the glide from 0 semitones (the target is
    // kept). The rings are sized for the current block length; their storage
    // only grows, so a block length that comes back allocates nothing.
    virtual void reset();
    // An effect that runs each host block in pieces gives the host's block
    // length here before the pieces: the restart on a change of block length
    // then watches the host's blocks rather than the pieces, so a 700-sample
    // block run as 512 + 188 keeps sounding. 0 watches each call's length.
    void setHostBlockLength(int n) { hostBlockLength = n > 0 ? n : 0; }
    // Makes room for host blocks of n samples (rings and rate conversion),
    // so that the first such block allocates nothing; the state is untouched.
    void reserve(int n);
    // Whole-hop phase steps: while the synthesis hop is one or two analysis
    // hops, the synthesis phases come from the analysis spectrum by products
    // instead of angles. The same sound, not the same bits (the angle path's
    // polynomials and roundings differ by a few 1e-7 rad a frame), so it is
    // off unless an effect asks. Takes effect at the next reset().
    void setWholeHopSteps(bool on) { wholeHopWanted = on; }
    bool wholeHopStepsOn() const { return wholeHopOn; }
    // The multiple the last frame ran with: 0 on the angle path.
    int wholeHopMultiple() const { return wholeHop.multiple(); }
    // Frames transformed through complex FFTs of half their length (see
    // VlmFFTWrapper): the same sound, not the same bits. Plans at once, so
    // it is set where the effect is made or prepared, never while it plays.
    void setHalfLengthTransforms(bool on) { fft.setHalfLengthComplex(on); }
    // One glide step of the smoothed shift toward the target.
    void updatePitchShiftStatus();

    // One mono block of n host-rate samples; in and out may be the same buffer.
    void process(const float* in, float* out, int n);
    // process() in two steps, so that tools fed the same host samples since
    // they were made convert them to the internal rate once: the first
    // tool's toInternal, then processInternal of each with that block
    // (valid until the first tool converts again). Every tool must run at
    // the same host rate.
    const float* toInternal(const float* in, int n);
    void processInternal(const float* converted, float* out, int n);
    // The same at the internal rate.
    void core_process(const float* in, float* out, int n);

    // Advances the synthesis phase of n bins from two consecutive analysis phases.
    void phase_locking(const float* previous, const float* current, float* synthesis, int n);
    // Wraps n phases into -pi..pi.
    static void mapping_phase(float* phases, int n);

    // Read-outs for tests and meters.
    float smoothedSemitone() const { return smoothed; }
    int synthesisHop() const { return H; }
    int latencySamples() const { return analysisOverlap; }

protected:
    PvShifterFrame(int analysisHop, int largestBlockPerPass);

    // Input the next iteration needs before it can run.
    virtual int inputPerIteration() const { return analysisHop; }
    // One analysis-synthesis step; consumes input and appends output.
    virtual void runIteration() = 0;
    // Ring capacity for the current block size.
    virtual int ringCapacity() const;

    // Shared steps of an iteration, in the order the variants call them.
    void glideStep();
    void readHopIntoFrame(); // hop input samples -> frame[N - hop .. N - 1]
    // The analysis frame: N samples in a longer buffer, so that sliding by a
    // hop moves the start rather than the samples.
    float* analysisFrameData() { return analysisFrame.data + frameStart; }
    // FFT of the analysis frame, magnitudes into magnitudeOut, phases, and
    // phase propagation of the first phaseBins bins.
    void analyseFrame(float* magnitudeOut, int phaseBins);
    void synthesise(const float* magnitude, int bins); // polar -> current synthesis frame
    void crossfadeWithPrevious();                      // L = N - H
    void seamBegin();                                  // s[16..31] = cur[0..15]
    void seamRamp(int length);                         // continue the last slope over `length` samples
    void seamEnd();                                    // s[0..15] = last 16 emitted samples
    void flipSelectors();
    void slideFrame();
    // Closes an iteration whose synthesised hop of H samples is stretched
    // onto analysisHop output samples: flip, slide, resample, append.
    void emitResampledHop();
    float* currentFrame() { return frameSelector == 0 ? synthA.data : synthB.data; }
    float* previousFrame() { return frameSelector == 0 ? synthB.data : synthA.data; }
    float* currentPhase() { return phaseSelector == 0 ? phaseA.data : phaseB.data; }
    float* previousPhase() { return phaseSelector == 0 ? phaseB.data : phaseA.data; }
    bool gliding() const { return smoothed != targetSemitone; }

    // Constants of the variant.
    const int32_t N = kFrameSize;
    const int32_t analysisHop;
    const int32_t analysisOverlap;
    const int32_t largestPass; // input samples fed per pass, so the rings never overflow

    int32_t H; // synthesis hop
    int32_t L; // synthesis overlap
    SampleRing input;
    SampleRing output;
    AutoBuffer hopChunk;
    AutoBuffer analysisFrame;
    int32_t frameStart = 0;
    AutoBuffer synthA, synthB;
    AutoBuffer seam; // 0..15 last emitted samples, 16..31 first samples of the current frame
    int32_t frameSelector = 0;
    Resample hopResampler;
    InternalRateBridge bridge;
    float ratio = 1.0f;
    float smoothed = 0.0f;
    float targetSemitone = 0.0f;
    VlmFFTWrapper fft;
    AutoBuffer synthPhase;
    AutoBuffer magnitude;
    AutoBuffer phaseA, phaseB;
    int32_t phaseSelector = 0;
    AutoBuffer omega;      // expected phase advance per hop, k x 2 pi x hop / N
    AutoBuffer phaseDelta; // phase_locking scratch, allocated once
    float omegaStep;       // 2 pi x hop / N
    float omegaStepInverse;
    int32_t previousBlockSize = 0;
    int32_t currentBlockSize = 0;
    int32_t hostBlockLength = 0;
    int32_t previousHostBlockLength = 0;
    PvWholeHopPhase wholeHop{kBins};
    bool wholeHopWanted = false;
    bool wholeHopOn = false;

private:
    void emit(float* out, int n);
    // The multiple of the analysis hop this frame's steps can take whole, 0 if none.
    int wholeHopFor(int phaseBins) const;
};
