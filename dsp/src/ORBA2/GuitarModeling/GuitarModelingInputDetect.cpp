/*
 * Turns a guitar signal into a note count, a level class and a status its owner can poll.
 * analyze() filters and decimates the input, then detect() runs the envelope stage, the level
 * report and the spectral frames in that order. The envelope stage arms the onset flag and can end
 * the detection; the frame stage counts notes only while that flag is armed. Input already at
 * 5512.5 Hz goes straight to core_process(). Once the status is complete or ended, nothing more is
 * analysed until reset().
 */
#include "ORBA2/GuitarModeling/GuitarModelingInputDetect.h"

#include "Core/BlockChunk.h"
#include "Core/DesignHandover.h"
#include "Core/VectorOps.h"
#include "Filters/BiquadDesign.h"
#include "ORBA2/GuitarModeling/AliasingFiltTable.h"

#include <algorithm>
#include <cmath>

namespace
{
// One-pole coefficients 1 - exp(-1 / (T x 5512.5)) of 0.05 s and 0.1 s.
constexpr float kGuitarModelingInputDetectAttack = 0.00362151861f;
constexpr float kGuitarModelingInputDetectRelease = 0.00181239843f;
constexpr float kGuitarModelingInputDetectInputGain = 11.5077276f;
constexpr float kFloorStart = 0.01f;
constexpr int kHistory = 500;
// The envelope is compared with its value 200 samples earlier, about 36 ms at 5512.5 Hz.
constexpr int kLag = 200;
constexpr float kGuitarModelingInputDetectOnsetRatio = 4.0f;
constexpr float kFluxThreshold = 8.0f;
constexpr int kQuietHold = 2756;    // 0.5 s
constexpr int kCountdownSamples = 11025; // 2 s
constexpr int kReportNormal = 2756; // samples between level reports
constexpr int kReportPreview = 5512;
constexpr int kRingSize = 1024;
constexpr int kBins = GuitarModelingInputDetect::kFftSize / 2;
constexpr int kFrameWrap = 32768;
constexpr int kLongestGap = 51; // frames: 2.37 s
constexpr int kNotesBeforeCountdown = 5;
constexpr float kGuitarModelingInputDetectHighPassHz = 100.0f;
constexpr float kHighPassQ = 0.7f;
} // namespace

GuitarModelingInputDetect::GuitarModelingInputDetect() : antiAlias(kAliasingFiltTaps)
{
    // The buffers get their sizes first, because setSampleRate() and reset() below write into
    // them.
    ring.resize(kRingSize);
    frameBuffer.resizeTo(kFftSize);
    magnitude.resizeTo(kBins);
    previousMagnitude.resizeTo(kBins);
    history.resizeTo(kHistory);
    // Room for the owner's longest piece (decimation never lengthens it);
    // a longer block grows them once.
    filtered.growTo(kMaxChunkSamples);
    decimated.growTo(kMaxChunkSamples + 1);
    fft.status_init(kFftSize, VlmFFTWrapper::kHann);
    setSampleRate(44100.0f);
    reset();
}

void GuitarModelingInputDetect::setSampleRate(float rate)
{
    inputRate = rate;
    // Designed at the rate the filter runs at (the detector's own input rate).
    if (rate > 0.0f)
        loadCoeffs(highPass, biquad::highPass(0.0f, kGuitarModelingInputDetectHighPassHz, kHighPassQ, rate));
    // The stored taps are the same for every input rate; only the high-pass is redesigned.
    antiAlias.useStored(aliasing_filt_table, kAliasingFiltTaps, kAliasingFiltTaps);
    // A history of ones keeps the start from looking like an onset: for the first 200 samples the
    // envelope would have to pass 4.04 to arm the flag, against 0.04 with a history of zeros.
    vops::fill(1.0f, history.data, kHistory);
    historyIndex = 0;
    onset = 0;
}

// Starts a new count. The last level class and the level-check mode are kept.
void GuitarModelingInputDetect::reset()
{
    frame = 0;
    levelReportCount = 0;
    peakEnvelope = 0.0f;
    noteCount = 0;
    ring.reset();
    vops::clear(frameBuffer.data, kFftSize);
    vops::clear(magnitude.data, kBins);
    vops::clear(previousMagnitude.data, kBins);
    onset = 0;
    status = kWaiting;
    reason = kNoReason;
    countdown = 0;
    quietCount = 0;
    slowEnvelope = fastEnvelope = 0.0f;
    vops::fill(1.0f, history.data, kHistory);
    historyIndex = 0;
    floorLevel = kFloorStart;
    // Lets a note in frame 0 pass the spacing test, as its gap is then 10 frames.
    lastNoteFrame = -10;
    highPass.reset();
    antiAlias.reset();
}

int GuitarModelingInputDetect::getInputDetectionFailedReason()
{
    if (reason == kNoReason)
        return kNoReason;
    // An abrupt stop is reported as 1 after three notes but as 2 after four. The reason is cleared
    // on reading, so a second call answers 0.
    const int answer = noteCount > 3 ? static_cast<int>(kStoppedOrTooSlow) : reason;
    reason = kNoReason;
    return answer;
}

void GuitarModelingInputDetect::setLevelCheckMode(int mode)
{
    if (mode == 1)
        levelCheck = true;
    else if (mode == 0)
        levelCheck = false;
}

void GuitarModelingInputDetect::analyze(const float* in, int n)
{
    if (n <= 0)
        return;
    if (inputRate == kAnalysisRate)
    {
        core_process(in, n);
        return;
    }
    float* x = filtered.growTo(n);
    antiAlias.process(in, x, n);
    highPass.process(x, x, n);
    const float ratio = kAnalysisRate / inputRate;
    // At 44100 Hz the ratio is 0.125, so 512 samples become 64. A block of 3 rounds to 0 and stops
    // here, after both filters have run, so their states still follow the input.
    const int m = static_cast<int>(std::lround(static_cast<double>(n) * ratio));
    if (m <= 0)
        return;
    float* y = decimated.growTo(m);
    resampler.setParameter(0, 0.0f);
    resampler.setParameter(1, ratio);
    resampler.process_fixed_outsize(x, y, n, m);
    if (levelCheck)
        preview_process(y, m);
    else
        core_process(y, m);
}

void GuitarModelingInputDetect::core_process(const float* in, int n)
{
    if (status == kComplete || status == kEnded)
        return;
    if (status == kCountdown)
    {
        // The countdown is taken in whole blocks and completes in the block that uses it up; no
        // envelope or frame is computed meanwhile.
        countdown -= n;
        if (countdown <= 0)
            status = kComplete;
        return;
    }
    detect(in, n, false);
}

void GuitarModelingInputDetect::preview_process(const float* in, int n)
{
    if (status == kCountdown || status == kComplete || status == kEnded)
        return;
    detect(in, n, true);
}

void GuitarModelingInputDetect::detect(const float* in, int n, bool previewMode)
{
    // The envelope goes first so that an onset in this block is armed before its frames are
    // tested, and the report reads the peak before a counted note clears it.
    envelopeStage(in, n, previewMode);
    reportLevel(n, previewMode);
    frameAll(in, n, previewMode);
}

// Silence before the first note is no failure: it only disarms the onset and leaves the detector
// waiting. After that the first cause wins, since the reason is not rewritten once the status is
// ended. The level check ends without storing a reason.
void GuitarModelingInputDetect::endDetection(int why, bool previewMode)
{
    if (noteCount == 0)
        status = kWaiting;
    else if (status != kEnded)
    {
        status = kEnded;
        if (!previewMode)
            reason = why;
    }
    onset = 0;
}

void GuitarModelingInputDetect::envelopeStage(const float* in, int n, bool previewMode)
{
    float* hist = history.data;
    for (int i = 0; i < n; ++i)
    {
        const float h = std::fabs(in[i] * kGuitarModelingInputDetectInputGain);
        float e = slowEnvelope;
        if (h > e)
            e = e + (h - e) * kGuitarModelingInputDetectAttack;
        // The release runs on every sample, even during the attack, so a steady level h settles at
        // about 0.67 h.
        e = e - kGuitarModelingInputDetectRelease * e;
        slowEnvelope = e;
        if (e > peakEnvelope)
            peakEnvelope = e;

        hist[historyIndex] = e;
        // The 0.01 avoids a division by zero and keeps faint noise from arming: 0.21 against an
        // earlier 0.04 gives 4.2 and arms, while after silence the envelope must still pass 0.04.
        const float ratio = e / (hist[(historyIndex - kLag + kHistory) % kHistory] + 0.01f);
        historyIndex = (historyIndex + 1) % kHistory;
        if (ratio > kGuitarModelingInputDetectOnsetRatio && onset == 0)
            onset = 1;

        // The floor sinks slowly toward quieter samples and otherwise drifts back to 0.01, so it
        // never rises above that start value.
        float f = floorLevel;
        if (f > h)
            f = f + (h - f) * kGuitarModelingInputDetectAttack * 0.1f;
        else
            f = f + (kFloorStart - f) * kGuitarModelingInputDetectRelease * 0.5f;
        floorLevel = f;

        quietCount = f > e ? quietCount + 1 : 0;
        if (quietCount > kQuietHold)
        {
            endDetection(kStoppedOrTooSlow, previewMode);
            // Holding the count at the limit makes the next quiet sample end the detection again,
            // which keeps the onset disarmed through a long silence.
            quietCount = kQuietHold;
        }

        float g = fastEnvelope;
        if (h > g)
            g = g + (h - g) * kGuitarModelingInputDetectAttack * 10.0f;
        g = g - 10.0f * kGuitarModelingInputDetectRelease * g;
        fastEnvelope = g;
        // One sample with the fast envelope below the floor is enough. If the input drops to zero,
        // an envelope of 1 falls below a floor of 0.01 in about 260 samples (47 ms), long before
        // the half-second quiet hold.
        if (f > g)
            endDetection(kStoppedAbruptly, previewMode);
    }
}

int GuitarModelingInputDetect::classOfLevel() const
{
    // With the floor at 0.01, peaks up to 0.015 count as no signal. The comparison includes
    // equality, so a peak and floor of zero also land here.
    if (peakEnvelope <= 1.5f * floorLevel)
        return kNoSignal;
    if (peakEnvelope < 0.14f)
        return kTooSoft;
    if (peakEnvelope < 1.4f)
        return kGood;
    return kTooLoud;
}

void GuitarModelingInputDetect::reportLevel(int n, bool previewMode)
{
    levelReportCount += n;
    if (levelReportCount <= (previewMode ? kReportPreview : kReportNormal))
        return;
    levelReportCount = 0;
    levelClass = classOfLevel();
    // While an onset is armed the peak is kept, so that the next counted note is classed by its
    // full attack and not just by the part after a report.
    if (onset != 1)
        peakEnvelope = 0.0f;
}

void GuitarModelingInputDetect::frameAll(const float* in, int n, bool previewMode)
{
    // In passes: the ring never takes more than its free space, so a long
    // block loses no sample that is still waiting to be framed.
    for (int done = 0; done < n;)
    {
        done += ring.write(in + done, n - done);
        // Fewer than 256 samples stay behind, so the next write always finds room; the rest waits
        // for the next block.
        while (ring.count() >= kHop)
            analyseFrame(previewMode);
    }
}

void GuitarModelingInputDetect::analyseFrame(bool previewMode)
{
    float* f = frameBuffer.data;
    // The new hop fills the upper half; the lower half still holds the previous hop, so frames
    // overlap by half.
    ring.read(f + kHop, kHop);
    fft.forward_transform(f);
    fft.get_magnitude(magnitude.data, kBins);
    float flux = 0.0f;
    // Only rising bins add up, so a note that is dying away gives no flux.
    for (int k = 0; k < kBins; ++k)
        flux += std::max(0.0f, magnitude.data[k] - previousMagnitude.data[k]);

    // Three frames are about 139 ms and two about 93 ms, which keeps one pluck spread over
    // neighbouring frames from counting twice.
    const int spacing = previewMode ? 2 : 3;
    // A status of 2, 3 or 4 holds until reset: later frames count no note.
    if (onset == 1 && flux > kFluxThreshold && frame - lastNoteFrame >= spacing && status <= kListening)
    {
        const int gap = frame - lastNoteFrame;
        const int before = noteCount;
        ++noteCount;
        lastNoteFrame = frame;
        levelClass = classOfLevel();
        status = kListening;
        peakEnvelope = 0.0f;
        if (!previewMode)
        {
            // The sixth note starts the countdown if it comes within 50 frames of the fifth. A
            // longer gap ends the detection, though the late note has been counted. The first note
            // has no predecessor, so its gap is ignored.
            if (gap < kLongestGap && before >= kNotesBeforeCountdown)
            {
                status = kCountdown;
                countdown = kCountdownSamples;
            }
            else if (gap >= kLongestGap && before != 0)
            {
                status = kEnded;
                reason = kStoppedOrTooSlow;
            }
        }
    }

    const int was = frame++;
    if (was >= kFrameWrap)
    {
        frame -= kFrameWrap;
        // Both counters move together so the gap survives the wrap: 32769 and 32760 become 1 and
        // -8, still 9 apart.
        lastNoteFrame -= kFrameWrap;
    }
    // This frame becomes the reference for the next flux; both buffers hold kBins values, so
    // exchanging the pointers is enough.
    std::swap(magnitude.data, previousMagnitude.data);
    vops::copy(f + kHop, f, kHop);
}
