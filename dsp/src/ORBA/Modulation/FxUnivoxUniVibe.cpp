/*
 * Sends each channel through a feedback loop of swept all-pass stages whose input level throbs
 * with the same sweep. processPair has vibe() write each lane's result to a buffer of its own,
 * then either feeds the buffers to the chorus core or copies them out, and last runs the voice
 * chains in place on the output. Each lane keeps its own counter, feedback sample and stages,
 * while the speed, throb and feedback settings are shared.
 */
#include "ORBA/Modulation/FxUnivoxUniVibe.h"

#include "Core/BlockChunk.h"

#include "Core/ClearStates.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

namespace
{
constexpr ParameterRow kUnivoxUniVibeParameters[FxUnivoxUniVibe::Count] = {
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"CHORUS", L"VIBRATO", SwitchRule::AtLeast)},
    {nullptr, 0.6f, law::tenths()},
};
constexpr float kUnivoxUniVibeInputGain = 1.0f;
constexpr double kSweepScale = 0.25;
constexpr double kSweepOffset = -0.4;
// The throb's floor is 1 - depth, lifted by this much.
constexpr double kThrobLift = 0.6;
} // namespace

FxUnivoxUniVibe::FxUnivoxUniVibe() : ModulationModelFrame(kUnivoxUniVibeParameters, Count, Channels::Pair)
{
    configureCrossPannedEnsemble(core);
    for (AutoBuffer& b : vibeBuffers)
        b.growTo(kMaxChunkSamples);
    start();
}

void FxUnivoxUniVibe::prepareForRate()
{
    for (VoiceChain& chain : chains)
        chain.design();
    core.setSampleRate(sampleRate);
}

void FxUnivoxUniVibe::applyParameter(int index, float x)
{
    switch (index)
    {
    case Speed: sweepRate = static_cast<float>(9.0 * static_cast<double>(x) + 1.0); break;
    case Mode: modeValue = x; break;
    case Intensity:
        // Feedback runs from 0.25 to 0.6. All-pass stages pass every frequency at full level, so
        // this gain alone makes the loop die away and must stay below 1.
        feedback = static_cast<float>(0.35 * static_cast<double>(x) + 0.25);
        throb = x;
        break;
    default: break;
    }
}

// At a depth of 0.6 the gain runs from 1.0 at cosine -1 to 1.6 at cosine +1.
float FxUnivoxUniVibe::inputGain(float cosine) const
{
    return static_cast<float>(static_cast<double>((cosine + 1.0f) * 0.5f * throb) + static_cast<double>(1.0f - throb)
                              + kThrobLift);
}

void FxUnivoxUniVibe::Lane::reset()
{
    lastOut = 0.0f;
    clearStates(stages);
}

bool FxUnivoxUniVibe::Lane::stateIsFinite() const
{
    return std::isfinite(lastOut)
           && std::all_of(std::begin(stages), std::end(stages), [](const auto& s) { return s.stateIsFinite(); });
}

void FxUnivoxUniVibe::reset()
{
    clearBrokenStates(lanes, chains, core);
}

void FxUnivoxUniVibe::vibe(Lane& lane, const float* in, float* out, int n)
{
    const float fs = sampleRate;
    const float r = sweepRate;
    for (int i = 0; i < n; ++i)
    {
        const auto count = static_cast<float>(lane.counter);
        const float c = std::cos(twoPi * count * r / fs);
        const auto u = static_cast<float>(static_cast<double>(feedback * lane.lastOut)
                                          + static_cast<double>(inputGain(c))
                                                * static_cast<double>(in[i] * kUnivoxUniVibeInputGain));
        const auto sweep = static_cast<float>(
            (std::sin(static_cast<double>(twoPi * r) * static_cast<double>(count) / static_cast<double>(fs)) * 0.5
             + 0.5)
                * kSweepScale
            + kSweepOffset);
        // The sweep was laid out at 44.1 kHz: other rates keep its corner frequencies.
        const float a = allPassCoefficientFrom44100(sweep);
        if (lane.counter < INT_MAX)
            ++lane.counter;
        // Restarts the count once a full cycle has passed: at 4.6 Hz and 48 kHz that is 10435
        // samples, the cycle rounded up to a whole sample. Written as a negated less-than, the
        // test also restarts the count if the product is not a number.
        if (!(static_cast<float>(lane.counter) * r < fs))
            lane.counter = 0;
        float y = u;
        for (auto& stage : lane.stages)
            y = stage.run(y, a);
        lane.lastOut = y;
        out[i] = y;
        coefficient = a;
    }
}

void FxUnivoxUniVibe::processPair(float* const* in, float* const* out, int n, int channels)
{
    float* vibed[2] = {vibeBuffers[0].growTo(n), vibeBuffers[1].growTo(n)};
    for (int c = 0; c < channels; ++c)
        vibe(lanes[c], in[c], vibed[c], n);
    if (chorusMode())
        core.process(vibed, out, n, channels);
    else
        for (int c = 0; c < channels; ++c)
            std::copy(vibed[c], vibed[c] + n, out[c]);
    // The chain works in place, so it must come after both modes have filled the output.
    for (int c = 0; c < channels; ++c)
        chains[c].process(out[c], n);
}
