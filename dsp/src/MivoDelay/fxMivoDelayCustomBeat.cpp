/*
 * Plays sixteen taps and one recirculating echo from a delay line per channel. process() picks the
 * output layout and cuts the block into pieces; runBlock() copies the dry input, ticks the lines
 * sample by sample because of their feedback, then applies the taps, the shelves and the dry
 * signal over the whole piece. Knob values arrive through applyParameter(), which turns them into
 * samples, gains and filter settings. Delays are held in samples, so they are tied to the rate
 * they were converted at.
 */
#include "MivoDelay/fxMivoDelayCustomBeat.h"

#include "Core/BlockChunk.h"
#include "Core/ClearStates.h"
#include "Core/LibCommon.h"
#include "Tables/Taper.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
using MivoDelayCustomBeat = fxMivoDelayCustomBeat;

// Tap and line times in ms, up to the 6 s the lines hold at any rate.
constexpr ParameterLaw kCustomBeatTimeLaw = law::physical(0.0f, 6000.0f, L"ms");

// Knobs run in threes, so index / 3 is the tap and index % 3 its time, level or pan: index 7 is
// the level of tap 2, which defaults to 1. Taps from 3 on start at 0 ms with level 0 and pan 0.5,
// so they are silent until raised.
constexpr ParameterRow tapRow(int index)
{
    // The first three taps play 1000, 1500 and 1750 ms: centre, left, right.
    constexpr float kTimes[] = {1000.0f, 1500.0f, 1750.0f};
    constexpr float kPans[] = {0.5f, 0.0f, 1.0f};
    const int k = index / 3;
    switch (index % 3)
    {
    case 0: return {nullptr, k < 3 ? kTimes[k] : 0.0f, kCustomBeatTimeLaw};
    case 1: return {nullptr, k < 3 ? 1.0f : 0.0f, law::tenths()};
    default: return {nullptr, k < 3 ? kPans[k] : 0.5f, law::tenths()};
    }
}

constexpr std::array<ParameterRow, MivoDelayCustomBeat::Count> mivoDelayCustomBeatMakeKnobs()
{
    std::array<ParameterRow, MivoDelayCustomBeat::Count> rows{};
    for (int i = 0; i < MivoDelayCustomBeat::LineTime; ++i)
        rows[static_cast<size_t>(i)] = tapRow(i);
    rows[MivoDelayCustomBeat::LineTime] = {nullptr, 3000.0f, kCustomBeatTimeLaw};
    rows[MivoDelayCustomBeat::TimeMode] = {nullptr, 0.0f, law::custom()};
    rows[MivoDelayCustomBeat::Unused] = {nullptr, 0.5f, law::tenths()};
    rows[MivoDelayCustomBeat::Feedback] = {nullptr, 0.6f, law::tenths()};
    rows[MivoDelayCustomBeat::DelayLevel] = {nullptr, 1.0f, law::tenths()};
    rows[MivoDelayCustomBeat::HiCut] = {nullptr, 0.0f, law::tenths()};
    rows[MivoDelayCustomBeat::Treble] = {nullptr, 0.5f, law::linear(24.0f, -12.0f, L"dB", 0)};
    rows[MivoDelayCustomBeat::Bass] = {nullptr, 0.5f, law::linear(24.0f, -12.0f, L"dB", 0)};
    rows[MivoDelayCustomBeat::WetOutput] = {nullptr, 0.0f, law::tenths()};
    return rows;
}
constexpr std::array<ParameterRow, MivoDelayCustomBeat::Count> kMivoDelayCustomBeatKnobs =
    mivoDelayCustomBeatMakeKnobs();

// The line time first, then the taps and the rest, as the pedal sets them.
constexpr std::array<int, MivoDelayCustomBeat::Count> makeOrder()
{
    std::array<int, MivoDelayCustomBeat::Count> order{};
    order[0] = MivoDelayCustomBeat::LineTime;
    // Shifted by one to fill places 1 to 48; the later knobs then sit at their own index, so each
    // knob appears exactly once.
    for (int i = 0; i < MivoDelayCustomBeat::LineTime; ++i)
        order[static_cast<size_t>(i + 1)] = i;
    for (int i = MivoDelayCustomBeat::LineTime + 1; i < MivoDelayCustomBeat::Count; ++i)
        order[static_cast<size_t>(i)] = i;
    return order;
}
constexpr std::array<int, MivoDelayCustomBeat::Count> kMivoDelayCustomBeatOrder = makeOrder();

float msToSamples(float ms)
{
    return ms / 1000.0f * LibCommon::sampleRate;
}
} // namespace

fxMivoDelayCustomBeat::fxMivoDelayCustomBeat() : FxBase(kMivoDelayCustomBeatKnobs.data(), Count)
{
    for (Line& ch : lines)
    {
        // Sized here for the longest piece, so that runBlock() and tick() can write without
        // growing anything.
        ch.dry.growTo(kMaxChunkSamples);
        ch.echoes.growTo(kTaps * kEchoRow);
        ch.treble.reserveBlock(kMaxChunkSamples);
        ch.bass.reserveBlock(kMaxChunkSamples);
    }
    setApplicationOrder(kMivoDelayCustomBeatOrder.data());
    start();
}

void fxMivoDelayCustomBeat::prepareForRate()
{
    // The line delays glide again from 0 to their time at the new rate.
    for (Line& ch : lines)
    {
        ch.line.prepare(lineSamplesFor(max_dly_time_sec, LibCommon::sampleRate));
        ch.line.rewind();
        ch.line.reset();
        ch.line.setTarget(0.0f);
        // The jump makes 0 the current delay at once; the target alone would only start a glide
        // toward it.
        ch.line.jumpToTarget();
    }
}

void fxMivoDelayCustomBeat::applyParameter(int index, float x)
{
    if (index < LineTime)
    {
        const int k = index / 3;
        if (index == tapTime(k))
            delay[k] = msToSamples(x); // held inside the line by each read
        else if (index == tapLevel(k))
            level[k] = x;
        else
            pan[k] = CrossPan(x);
        return;
    }
    switch (index)
    {
    case LineTime:
        for (Line& ch : lines)
            ch.line.setTarget(msToSamples(x)); // held inside the line
        break;
    case Feedback: feedback = audioTaper(x); break;
    case DelayLevel: wet = audioTaper(x); break;
    case HiCut:
        // The taper takes 1 - x, so turning the knob up lowers the cutoff; 1500 Hz is added as its
        // base.
        for (Line& ch : lines)
            ch.hiCut.setLPF(13500.0f * audioTaper(1.0f - x) + 1500.0f);
        break;
    case Treble:
        // The knob is flat at 0.5; 0.75 gives 24 x 0.75 - 12 = +6 dB. The bass uses the same
        // mapping.
        for (Line& ch : lines)
            ch.treble.setHS(24.0f * x - 12.0f, 2500.0f, 2.0f);
        break;
    case Bass:
        for (Line& ch : lines)
            ch.bass.setLS(24.0f * x - 12.0f, 200.0f, 2.0f);
        break;
    case WetOutput: separateOutput = x > 0.5f; break;
    default: break; // the time mode and the unused knob are stored only
    }
}

// The limits sit halfway between steps of 0.001: 0.001 reads NOTE, 0.002 DOT. The negated first
// test also sends a NaN to TIME. The index is ignored because TimeMode is the only row with the
// custom law.
std::wstring fxMivoDelayCustomBeat::customText(int, float x)
{
    // The time mode only names how the page shows the times.
    if (!(x >= 0.0005f))
        return L"TIME";
    if (x < 0.0015f)
        return L"NOTE";
    return x < 0.0025f ? L"DOT" : L"TRIP";
}

void fxMivoDelayCustomBeat::reset()
{
    for (Line& ch : lines)
    {
        ch.line.reset();
        // last feeds the next write into the line, so one non-finite value would spread through
        // the line just cleared.
        if (!std::isfinite(ch.last))
            ch.last = 0.0f;
        clearBrokenStates(ch.hiCut, ch.treble, ch.bass);
    }
}

// With the default times at 44100 Hz the taps ask for 44100, 66150, 77175 and thirteen times 0, so
// four reads serve sixteen taps. Each tap adds at most one entry, so kTaps places are enough.
void fxMivoDelayCustomBeat::findDistinctDelays()
{
    distinctDelays = 0;
    for (int k = 0; k < kTaps; ++k)
    {
        int m = 0;
        while (m < distinctDelays && !(distinctDelay[m] == delay[k]))
            ++m;
        if (m == distinctDelays)
            distinctDelay[distinctDelays++] = delay[k];
        readOfTap[k] = m;
    }
}

void fxMivoDelayCustomBeat::tick(Line& ch, float x, int i)
{
    // The sample written carries the feedback left by the previous tick, so the taps repeat the
    // recirculated echoes as well as the input.
    const float recirculated = ch.line.tick(feedback * ch.last + x);
    // Taps at the same delay read the same sample: each distinct delay is read once.
    float reads[kTaps];
    for (int m = 0; m < distinctDelays; ++m)
        reads[m] = ch.line.read(distinctDelay[m]);
    float* echoes = ch.echoes.data + i;
    for (int k = 0; k < kTaps; ++k)
        echoes[k * kEchoRow] = level[k] * reads[readOfTap[k]];
    // The filtered sample is both the line's own echo in runBlock() and the feedback of the next
    // tick, so the hi-cut acts again on every round.
    ch.last = recirculated;
    ch.hiCut.LPF_Process(&ch.last, &ch.last, 1);
}

namespace
{
// Each sample's sum takes the taps in order, as sample by sample; the samples
// of a block are independent, so tap by tap over the block adds the same.
void addEchoes(const float* __restrict echoes, float* __restrict sum, int n)
{
    for (int i = 0; i < n; ++i)
        sum[i] += echoes[i];
}

void addPanned(const CrossPan& pan, const float* __restrict left, const float* __restrict right,
               float* __restrict sumLeft, float* __restrict sumRight, int n)
{
    for (int i = 0; i < n; ++i)
        pan.add(left[i], right[i], sumLeft[i], sumRight[i]);
}
} // namespace

void fxMivoDelayCustomBeat::runBlock(float* const* inputs, float* const* dryOuts, float* const* wetOuts, int lineCount,
                                     bool separate, int n)
{
    // The outputs may be the inputs: the dry signal is copied before anything is written.
    for (int c = 0; c < lineCount; ++c)
        std::copy(inputs[c], inputs[c] + n, lines[c].dry.data);
    findDistinctDelays();
    Line& one = lines[0];
    Line& two = lines[1];
    float* a = wetOuts[0];
    float* b = wetOuts[1];
    for (int i = 0; i < n; ++i)
    {
        tick(one, one.dry.data[i], i);
        // wet scales only the line's own echo; the taps added below carry just their own levels.
        a[i] = wet * one.last;
        // With one line, process() leaves wetOuts[1] null, so b must not be touched.
        if (lineCount == 1)
            continue;
        tick(two, two.dry.data[i], i);
        b[i] = wet * two.last;
    }
    for (int k = 0; k < kTaps; ++k)
    {
        const float* left = one.echoes.data + k * kEchoRow;
        if (lineCount == 1)
            addEchoes(left, a, n);
        else
            addPanned(pan[k], left, two.echoes.data + k * kEchoRow, a, b, n);
    }
    for (int c = 0; c < lineCount; ++c)
    {
        Line& ch = lines[c];
        // The shelves run while the buffer holds echoes only; the dry signal joins after them and
        // stays unfiltered.
        ch.treble.vDSP_process(wetOuts[c], wetOuts[c], n);
        ch.bass.vDSP_process(wetOuts[c], wetOuts[c], n);
        float* dryOut = dryOuts[c];
        const float* dry = ch.dry.data;
        // When not separate, dryOut and wetOuts[c] are the same buffer, so the dry signal is added
        // to the echoes; when separate, it overwrites an output of its own.
        for (int i = 0; i < n; ++i)
            dryOut[i] = separate ? dry[i] : dryOut[i] + dry[i];
    }
}

void fxMivoDelayCustomBeat::process(const ProcessParam& param)
{
    if (param.iSamples <= 0 || param.iChannels < 1)
        return;
    // Only the pointers the engine passed are touched.
    const bool stereoPairs = separateOutput && param.iChannels >= 4;
    const bool monoPair = separateOutput && (param.iChannels == 2 || param.iChannels == 3);
    const bool separate = stereoPairs || monoPair;
    const int used = stereoPairs ? 4 : (monoPair ? 2 : std::min(param.iChannels, 2));
    const int lineCount = stereoPairs || (!separate && used == 2) ? 2 : 1;

    processWithFade(param.ppInputs, param.ppOutputs, param.iSamples, used, [&] {
        forEachPiece(param.iSamples, [&](int at, int n) {
            float* inputs[2] = {};
            float* dryOuts[2] = {};
            float* wetOuts[2] = {};
            for (int c = 0; c < lineCount; ++c)
            {
                inputs[c] = param.ppInputs[c] + at;
                dryOuts[c] = param.ppOutputs[separate ? 2 * c : c] + at;
                wetOuts[c] = param.ppOutputs[separate ? 2 * c + 1 : c] + at;
            }
            runBlock(inputs, dryOuts, wetOuts, lineCount, separate, n);
        });
    });
}
