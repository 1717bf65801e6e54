// FFT wrapper round trips and the phase-vocoder tools per 512-sample block
// at 48 kHz (host-rate conversion included). "rtf" is the real-time factor.
#include "BenchSupport.h"
#include "Pitch/PvPitchDetector.h"
#include "Pitch/PvPitchShiftDn.h"
#include "Pitch/PvPitchShiftUp.h"
#include "Pitch/PvPitchShiftWhammy.h"
#include "Pitch/PvSmoothAttack.h"
#include "Spectral/VlmFFTWrapper.h"

#include <memory>

namespace
{
constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;

// Forward transform, magnitudes and phases, back to polar and inverse.
void fftRoundTrip(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    VlmFFTWrapper fft;
    fft.status_init(n, VlmFFTWrapper::kHann);
    const auto frame = bench::noiseBlock(n);
    // A frame of n samples is handled as n / 2 bins, so n = 1024 needs 512 magnitudes and 512
    // phases, while the inverse writes all 1024 samples.
    std::vector<float> mag(static_cast<size_t>(n / 2)), phase(static_cast<size_t>(n / 2)), out(static_cast<size_t>(n));
    for (auto _ : state)
    {
        fft.forward_transform(frame.data());
        fft.get_magnitude(mag.data(), n / 2);
        fft.get_phase(phase.data(), n / 2);
        fft.polar_to_rect(mag.data(), phase.data(), n / 2);
        fft.inverse_transform(out.data());
        benchmark::DoNotOptimize(out.data());
    }
    // One item is a whole round trip, so the item rate reads as round trips per second, not
    // samples per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(fftRoundTrip)->Arg(1024)->Arg(4096);

// Tool needs a default constructor, setSampleRate, setSemitone and process(in, out, count); a
// class with these can be timed by adding one small wrapper like those below.
template <typename Tool>
void shifterBlock(benchmark::State& state, float semitones)
{
    auto tool = std::make_unique<Tool>();
    tool->setSampleRate(kRate);
    tool->setSemitone(semitones);
    const auto in = bench::noiseBlock(kBlock);
    std::vector<float> out(kBlock);
    // 20 blocks of 512 are 10240 samples, about 213 ms at 48 kHz, and they run before the timed
    // loop so that it sees only the settled state.
    for (int i = 0; i < 20; ++i) // past start-up and the glide
        tool->process(in.data(), out.data(), kBlock);
    for (auto _ : state)
    {
        tool->process(in.data(), out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    bench::reportRealTime(state, kBlock, kRate);
}
void upShifterPlus12(benchmark::State& state)
{
    shifterBlock<PvPitchShiftUp>(state, 12.0f);
}
void downShifterMinus12(benchmark::State& state)
{
    shifterBlock<PvPitchShiftDn>(state, -12.0f);
}
void whammyPlus7(benchmark::State& state)
{
    shifterBlock<PvPitchShiftWhammy>(state, 7.0f);
}
// The smoother has the same interface as the shifters, so it shares their harness, with the shift
// left at 0 semitones.
void attackSmoother(benchmark::State& state)
{
    shifterBlock<PvSmoothAttack>(state, 0.0f);
}
BENCHMARK(upShifterPlus12);
BENCHMARK(downShifterMinus12);
BENCHMARK(whammyPlus7);
BENCHMARK(attackSmoother);

// Unlike shifterBlock, this runs no blocks ahead of the timed loop, so the first iterations
// include the harmonizer's start from a new object.
void harmonizerMasterBlock(benchmark::State& state)
{
    PvPitchShiftWhammy harmonizer;
    harmonizer.setSampleRate(kRate);
    harmonizer.setHarmonizer(0, 0, 3, 0, 0.5f);
    const auto in = bench::noiseBlock(kBlock);
    std::vector<float> out(kBlock);
    for (auto _ : state)
    {
        harmonizer.process(in.data(), out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    bench::reportRealTime(state, kBlock, kRate);
}
BENCHMARK(harmonizerMasterBlock);

void pitchDetectorBlock(benchmark::State& state)
{
    PvPitchDetector detector;
    detector.setSampleRate(kRate);
    const auto in = bench::noiseBlock(kBlock);
    for (auto _ : state)
    {
        detector.detect_process(in.data(), kBlock);
        // The detector writes no audio; reading the pitch gives the benchmark a result to hold on
        // to, and that read is part of the measured time.
        benchmark::DoNotOptimize(detector.getDetectedPitchFreq());
    }
    bench::reportRealTime(state, kBlock, kRate);
}
BENCHMARK(pitchDetectorBlock);
} // namespace
