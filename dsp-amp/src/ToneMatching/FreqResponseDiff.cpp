#include "ToneMatching/FreqResponseDiff.h"

#include "Core/VectorOps.h"
#include "Fir/FIR2Imp.h"
#include "Fir/MinPhaseTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;
// The normalisation band: the guitar's range, 70 Hz to 10 kHz.
constexpr int kFreqResponseDiffBandLowHz = 70;
constexpr int kFreqResponseDiffBandHighHz = 10000;
} // namespace

FreqResponseDiff::FreqResponseDiff()
{
    window.resizeTo(kFftLength);
    double sum = 0.0;
    for (int n = 0; n < kFftLength; ++n)
    {
        window.data[n] = static_cast<float>(0.54 - 0.46 * std::cos(2.0 * kPi * n / kFftLength));
        sum += window.data[n];
    }
    sumOfWindow = static_cast<float>(sum);
    windowed.resizeTo(kFftLength);
    frameAverage.resizeTo(kBins);
    magnitudes.resizeTo(kBins);
    maxHold.resizeTo(kBins);
    capture.resizeTo(kCaptureLength);
    // Plans are made here, so the analyses in the audio callback allocate nothing.
    fft.status_init(kFftLength, VlmFFTWrapper::kRectangular);
}

void FreqResponseDiff::SetMode(ModeIndex m)
{
    currentMode = m;
    switch (m)
    {
    case CaptureSource:
    case CaptureTarget: ResetBuf(); break;
    case FreezeSource: freezeInto(source); break;
    case FreezeTarget: freezeInto(target); break;
    case Compute:
        isComputed = false;
        CalculateAllFilt();
        break;
    default: break;
    }
}

void FreqResponseDiff::ResetBuf()
{
    clearsAsked.fetch_add(1, std::memory_order_release);
}

void FreqResponseDiff::freezeInto(Spectrum& to)
{
    const MaxHold& held = published.latest();
    // Nothing analysed since the last clear: the max-hold is all zeros.
    if (held.clear != clearsAsked.load(std::memory_order_acquire))
        to.fill(0.0f);
    else
        to = held.bins;
}

void FreqResponseDiff::resetCapture()
{
    vops::clear(windowed.data, kFftLength);
    vops::clear(frameAverage.data, kBins);
    vops::clear(maxHold.data, kBins);
    vops::clear(capture.data, kCaptureLength);
    fill = 0;
}

void FreqResponseDiff::process(const float* x, int n)
{
    const uint32_t asked = clearsAsked.load(std::memory_order_acquire);
    if (asked != clearsDone)
    {
        resetCapture();
        clearsDone = asked;
    }
    if (x == nullptr || n <= 0)
        return;
    if (fill + n < kCaptureLength)
    {
        vops::copy(x, capture.data + fill, n);
        fill += n;
        return;
    }
    // The buffer completes; the rest of this block is not used.
    vops::copy(x, capture.data + fill, kCaptureLength - fill);
    fill = 0;
    analyse();
}

void FreqResponseDiff::analyse()
{
    vops::clear(frameAverage.data, kBins);
    for (int f = 0; f < kFrames; ++f)
    {
        vops::mul(capture.data + f * kFftLength, window.data, windowed.data, kFftLength);
        fft.forward_transform(windowed.data);
        // The wrapper answers in DFT units; the raw scale is twice that.
        fft.get_magnitude(magnitudes.data, kBins);
        vops::scaleAdd(magnitudes.data, 2.0f, frameAverage.data, frameAverage.data, kBins);
    }
    vops::scale(frameAverage.data, 1.0f / kFrames, frameAverage.data, kBins);
    for (int k = 0; k < kBins; ++k)
        if (frameAverage.data[k] > maxHold.data[k])
            maxHold.data[k] = frameAverage.data[k];

    MaxHold& next = published.toWrite();
    std::copy(maxHold.data, maxHold.data + kBins, next.bins.begin());
    next.clear = clearsDone;
    published.publish();
}

FreqResponseDiff::Band FreqResponseDiff::normalisationBand(float rate)
{
    // Integer bin width (10 Hz at 44.1 kHz); a rate too low for a whole
    // hertz per bin counts as one.
    const int rateHz = std::isfinite(rate) ? static_cast<int>(std::clamp(rate, 0.0f, 1.0e7f)) : 0;
    const int width = std::max(rateHz / kFftLength, 1);
    return {std::min(kFreqResponseDiffBandLowHz / width, kBins - 1),
            std::min(kFreqResponseDiffBandHighHz / width, kBins - 1)};
}

void FreqResponseDiff::CalculateAllFilt()
{
    if (isComputed)
        return;
    // A source bin of 0 (a silent capture) has no ratio: it counts as 1.
    for (int k = 0; k < kBins; ++k)
    {
        const float r = target[k] / source[k];
        difference[k] = source[k] != 0.0f && std::isfinite(r) ? r : 1.0f;
    }
    const Band band = normalisationBand(rate_);
    double S = 0.0, T = 0.0;
    for (int k = band.first; k <= band.last; ++k)
    {
        S += source[k];
        T += target[k];
    }
    // A silent band on either side leaves the level alone.
    const double levelD = S > 0.0 && T > 0.0 ? S / T : 1.0;
    const float level = std::isfinite(levelD) ? static_cast<float>(levelD) : 1.0f;

    std::vector<float> freq(kBins), mag(kBins);
    for (int k = 0; k < kBins; ++k)
    {
        freq[static_cast<size_t>(k)] = static_cast<float>(k) / kBins;
        const float m = difference[k] * level;
        mag[static_cast<size_t>(k)] = std::isfinite(m) ? m : 1.0f;
    }
    std::vector<float> taps(kTaps);
    FIR2Imp::CreatFIR(kBins, freq.data(), mag.data(), kTaps, taps.data());
    std::vector<double> wide(taps.begin(), taps.end());
    fir::calcMinPhaseTransform(wide.data(), kTaps, 2);
    for (int i = 0; i < kTaps; ++i)
        coefficients[static_cast<size_t>(i)] = static_cast<float>(wide[static_cast<size_t>(i)]);
    // Extreme ratios must not reach the filter as non-finite taps: the
    // design then passes the signal unchanged.
    if (!vops::allFinite(coefficients.data(), kTaps))
    {
        coefficients.fill(0.0f);
        coefficients[0] = 1.0f;
    }
    isComputed = true;
}

void FreqResponseDiff::GetCoefs(float* out) const
{
    if (isComputed)
        std::copy(coefficients.begin(), coefficients.end(), out);
    else
    {
        // Nothing designed yet: a unit impulse (the signal unchanged).
        std::fill(out, out + kTaps, 0.0f);
        out[0] = 1.0f;
    }
}

void FreqResponseDiff::exportScaled(const Spectrum& from, float* out) const
{
    for (int k = 0; k < kBins; ++k)
        out[k] = from[static_cast<size_t>(k)] / sumOfWindow;
}

void FreqResponseDiff::importScaled(const float* in, Spectrum& to) const
{
    for (int k = 0; k < kBins; ++k)
    {
        const float v = in[k] * sumOfWindow;
        // A stored spectrum that is not a finite magnitude counts as silence there.
        to[static_cast<size_t>(k)] = std::isfinite(v) && v > 0.0f ? v : 0.0f;
    }
}
