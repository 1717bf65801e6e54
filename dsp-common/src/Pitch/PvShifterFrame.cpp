/*
 * Runs audio through overlapping 1024-sample frames whose synthesis hop H may differ from the
 * analysis hop, and leaves variants to resample the difference away. core_process() writes input
 * to a ring, lets runIteration() work while enough samples wait, then emits a block from the
 * output ring. A frame is analysed, its phases advanced to suit H, transformed back and crossfaded
 * with the frame before. glideStep() sets ratio, H and L together, and the selectors flip once a
 * frame so that the current buffers become the previous ones.
 */
#include "Pitch/PvShifterFrame.h"
#include "Core/Glide.h"

#include "Core/FastTrig.h"
#include "Core/TargetClones.h"
#include "Core/VectorOps.h"
#include "Spectral/CrossfadeCurves.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Single-precision phase constants used for wrapping.
constexpr float kTwoPi = 6.28318531f;
constexpr int kSeamLength = 32;
// Frames the analysis buffer holds end to end: the samples move back only once
// the frame reaches its end.
constexpr int kAnalysisFrames = 4;
} // namespace

PvShifterFrame::PvShifterFrame(int hop, int largestBlockPerPass)
    : analysisHop(hop), analysisOverlap(kFrameSize - hop), largestPass(largestBlockPerPass), H(hop), L(kFrameSize - hop)
{
    // The virtual ringCapacity() cannot reach a variant from a constructor, so these sizes hold
    // until the first block brings a reset().
    input.resize(2 * N);
    output.resize(2 * N);
    hopChunk.resizeTo(N);
    analysisFrame.resizeTo(kAnalysisFrames * N);
    synthA.resizeTo(N);
    synthB.resizeTo(N);
    seam.resizeTo(kSeamLength);
    fft.status_init(N, VlmFFTWrapper::kHann);
    synthPhase.resizeTo(kBins);
    magnitude.resizeTo(kBins);
    phaseA.resizeTo(kBins);
    phaseB.resizeTo(kBins);
    omega.resizeTo(kBins);
    phaseDelta.resizeTo(kBins);
    omegaStep = kTwoPi * static_cast<float>(analysisHop) / static_cast<float>(N);
    omegaStepInverse = 1.0f / omegaStep;
    for (int k = 0; k < kBins; ++k)
        omega.data[k] = static_cast<float>(k) * omegaStep;
    pv_crossfade::curve(L); // build the shared table here, never on the audio thread
}

int PvShifterFrame::ringCapacity() const
{
    // The floor lets a hop of 256 gather from tiny blocks: 255 samples waiting plus a block of 31
    // make 286, under 320.
    return currentBlockSize < 32 ? 320 : 10 * currentBlockSize;
}

void PvShifterFrame::reset()
{
    smoothed = 0.0f;
    ratio = 1.0f;
    H = analysisHop;
    L = N - H;
    const int capacity = ringCapacity();
    if (input.capacity() != capacity)
        input.resize(capacity);
    if (output.capacity() != capacity)
        output.resize(capacity);
    input.reset();
    output.reset();
    for (AutoBuffer* b : {&phaseA, &phaseB, &synthPhase, &magnitude, &seam, &analysisFrame, &synthA, &synthB})
        vops::clear(b->data, b->count);
    frameStart = 0;
    frameSelector = 0;
    phaseSelector = 0;
    wholeHop.stop();
    wholeHopOn = wholeHopWanted;
}

void PvShifterFrame::reserve(int n)
{
    if (n < 1)
        return;
    bridge.reserve(n);
    const int kept = currentBlockSize;
    currentBlockSize = bridge.internalLength(n);
    const int capacity = ringCapacity();
    currentBlockSize = kept;
    input.reserve(capacity);
    output.reserve(capacity);
}

void PvShifterFrame::updatePitchShiftStatus()
{
    glideStep();
}

void PvShifterFrame::glideStep()
{
    smoothed = gliderule::InFloat::next(smoothed, targetSemitone, 0.1f);
    // gliding() compares exactly, so without this snap the last tiny distance could keep the seam
    // ramps running.
    if (std::fabs(smoothed - targetSemitone) < 0.001f)
        smoothed = targetSemitone;
    // An octave down halves the hop: 256 becomes 128 and L 896. A hop of 64 spans 16 to 256 over
    // -24 to +24 semitones.
    ratio = std::pow(2.0f, smoothed / 12.0f);
    // The crossfade table covers overlaps 768..1008, that is hops 16..256.
    H = std::clamp(static_cast<int>(static_cast<float>(analysisHop) * ratio), N - pv_crossfade::kMaxOverlap,
                   N - pv_crossfade::kMinOverlap);
    L = N - H;
}

void PvShifterFrame::process(const float* in, float* out, int n)
{
    processInternal(toInternal(in, n), out, n);
}

const float* PvShifterFrame::toInternal(const float* in, int n)
{
    return bridge.converts() ? bridge.toInternal(in, n) : in;
}

void PvShifterFrame::processInternal(const float* converted, float* out, int n)
{
    if (!bridge.converts())
    {
        core_process(converted, out, n);
        return;
    }
    const int m = bridge.internalLength(n);
    core_process(converted, bridge.internalOutput(n), m);
    bridge.fromInternal(out, n);
}

void PvShifterFrame::core_process(const float* in, float* out, int n)
{
    if (hopChunk.count != N)
        hopChunk.resizeTo(N);
    // Set before reset(), whose ringCapacity() call sizes the rings from it.
    currentBlockSize = n;
    const bool lengthChanged =
        hostBlockLength > 0 ? hostBlockLength != previousHostBlockLength : n != previousBlockSize;
    if (lengthChanged)
        reset();
    // Feed at most largestPass samples before emitting, so that a variant
    // with fixed rings never receives more than they hold.
    for (int done = 0; done < n;)
    {
        const int chunk = std::min(n - done, static_cast<int>(largestPass));
        // The input goes into the ring before emit() writes the same span, which is what lets in
        // and out share a buffer.
        input.write(in + done, chunk);
        while (input.count() >= inputPerIteration())
            runIteration();
        emit(out + done, chunk);
        done += chunk;
    }
    previousBlockSize = n;
    previousHostBlockLength = hostBlockLength;
}

void PvShifterFrame::emit(float* out, int n)
{
    // With hop 64 and blocks of 100, the first block has made 64 samples and gives silence; by the
    // second 192 wait and 100 are read.
    if (output.count() < n)
        vops::clear(out, n); // still filling: silence until a whole block is ready
    else
        output.read(out, n);
}

void PvShifterFrame::readHopIntoFrame()
{
    input.read(analysisFrameData() + analysisOverlap, analysisHop);
}

int PvShifterFrame::wholeHopFor(int phaseBins) const
{
    if (!wholeHopOn || phaseBins != kBins)
        return 0;
    if (H == analysisHop)
        return 1;
    return H == 2 * analysisHop ? 2 : 0;
}

void PvShifterFrame::analyseFrame(float* magnitudeOut, int phaseBins)
{
    fft.forward_transform(analysisFrameData());
    const int m = wholeHopFor(phaseBins);
    // Going from 1 to 2 takes both calls in this order: end() turns the kept unit vectors back
    // into angles, and begin() derives its offset from them.
    if (m != wholeHop.multiple())
    {
        // The previous frame's phases pass between the two paths.
        if (wholeHop.running())
            wholeHop.end(previousPhase(), synthPhase.data);
        if (m != 0)
            wholeHop.begin(m, synthPhase.data, previousPhase());
    }
    if (m != 0)
    {
        fft.get_magnitude(magnitudeOut, kBins);
        wholeHop.takeFrame(fft.spectrumReal(), fft.spectrumImag(), magnitudeOut);
        return;
    }
    fft.get_phase(currentPhase(), kBins);
    fft.get_magnitude(magnitudeOut, kBins);
    phase_locking(previousPhase(), currentPhase(), synthPhase.data, phaseBins);
}

void PvShifterFrame::synthesise(const float* magnitudeIn, int bins)
{
    if (wholeHop.running() && bins == kBins)
        wholeHop.synthesise(magnitudeIn, fft.spectrumReal(), fft.spectrumImag());
    else
        fft.polar_to_rect(magnitudeIn, synthPhase.data, bins);
    fft.inverse_transform(currentFrame());
}

MIVO_VECTOR_CLONES void PvShifterFrame::crossfadeWithPrevious()
{
    const float* w = pv_crossfade::curve(L);
    float* cur = currentFrame();
    // The previous frame began H samples earlier, so its sample H + i lines up with sample i here.
    // The last H samples have no partner and stay as synthesised.
    const float* prev = previousFrame() + H;
    for (int i = 0; i < L; ++i)
        cur[i] = w[i] * cur[i] + w[L - 1 - i] * prev[i];
}

void PvShifterFrame::seamBegin()
{
    vops::copy(currentFrame(), seam.data + 16, 16);
}

void PvShifterFrame::seamRamp(int length)
{
    const float* s = seam.data;
    const float slope = s[15] - s[14];
    // A flat end, such as the cleared seam after reset(), gives no slope to continue.
    if (slope == 0.0f)
        return;
    // Continue the slope of the last emitted samples into the new hop and
    // fade the correction out over `length` samples.
    const float d = (s[15] + slope) - s[16];
    // An ending of 0.1, 0.2 predicts 0.3; if the new hop starts at 0.25, d is 0.05, added whole to
    // the first sample and not at all to the last.
    float* cur = currentFrame();
    const float span = static_cast<float>(length - 1);
    for (int i = 0; i < length; ++i)
        cur[i] += d * static_cast<float>(length - 1 - i) / span;
    seamBegin();
}

void PvShifterFrame::seamEnd()
{
    // Needs H of at least 16, which the clamp in glideStep() keeps, and must run before the
    // selectors flip.
    vops::copy(currentFrame() + H - 16, seam.data, 16);
}

void PvShifterFrame::flipSelectors()
{
    frameSelector ^= 1;
    phaseSelector ^= 1;
}

void PvShifterFrame::slideFrame()
{
    frameStart += analysisHop;
    // With hop 64 the start moves 48 times, to 3072; the 49th slide copies the 960 samples still
    // needed to the front.
    if (frameStart + N <= static_cast<int32_t>(analysisFrame.count))
        return;
    std::memmove(analysisFrame.data, analysisFrame.data + frameStart, sizeof(float) * static_cast<size_t>(analysisOverlap));
    frameStart = 0;
}

void PvShifterFrame::emitResampledHop()
{
    // Taken before the flip, after which currentFrame() would return the other buffer.
    float* emitted = currentFrame();
    flipSelectors();
    slideFrame();
    hopResampler.setParameter(1, 1.0f / ratio);
    hopResampler.process_fixed_outsize(emitted, hopChunk.data, H, analysisHop);
    output.write(hopChunk.data, analysisHop);
}

MIVO_VECTOR_CLONES void PvShifterFrame::phase_locking(const float* previous, const float* current, float* synthesis, int n)
{
    n = std::clamp(n, 0, static_cast<int>(kBins));
    float* d = phaseDelta.data;
    for (int k = 0; k < n; ++k)
        d[k] = current[k] - previous[k] - omega.data[k];
    mapping_phase(d, n);
    // True bin frequency from the measured phase advance, then the phase it
    // gains over one synthesis hop.
    const float binHz = InternalRateBridge::kInternalRate / static_cast<float>(N);
    const float radiansPerHz = kTwoPi * static_cast<float>(H) / InternalRateBridge::kInternalRate;
    for (int k = 0; k < n; ++k)
    {
        // At hop 64 a deviation of 0.196 radians is half a bin: bin 10 becomes 10.5, about 452 Hz,
        // and advances 8.25 radians when H is 128.
        const float bin = static_cast<float>(k) + d[k] * omegaStepInverse;
        synthesis[k] += bin * binHz * radiansPerHz;
    }
    mapping_phase(synthesis, n);
    if (n > 0)
        synthesis[0] = 0.0f;
}

void PvShifterFrame::mapping_phase(float* p, int n)
{
    fast_trig::wrapPhase(p, n);
}
