/*
 * Plays a pattern of panned taps over one length of time and repeats the whole pattern through a
 * second, looped delay line. The knobs set levels, pans and delays; lengthMs is the base for the
 * tap delays, so applyLength recomputes them after changing it. Per sample, tick writes both lines
 * of a side and reads its taps, process gathers the echoes into one sum per side, and finish
 * filters the sum and keeps it in Side::last, which the next tick feeds to the loop. Shelves, wet
 * level and the saved dry signal follow piece by piece.
 */
#include "ORBA2/Delay/fxTimeModeler.h"

#include "Core/BlockChunk.h"
#include "Core/ClearStates.h"
#include "Core/LibCommon.h"
#include "Core/StringFormat.h"
#include "Core/UnitRange.h"
#include "Tables/Taper.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
using TimeModeler = fxTimeModeler;

// Four taps on the beats of one bar, the rest off and centred.
constexpr float kPositions[] = {0.25f, 0.5f, 0.75f, 1.0f};
constexpr float kLevels[] = {0.6f, 0.5f, 0.4f, 0.3f};
constexpr float kPans[] = {0.33f, 0.66f, 0.167f, 0.833f};

// A tap takes four neighbouring rows: position, level, pan and on. applyParameter and customText
// rely on this when they divide the index by 4. The rows with law::custom() are the ones
// customText tells apart.
constexpr std::array<ParameterRow, TimeModeler::Count> timeModelerMakeKnobs()
{
    std::array<ParameterRow, TimeModeler::Count> rows{};
    for (int t = 0; t < TimeModeler::kTaps; ++t)
    {
        const bool playing = t < 4;
        rows[static_cast<size_t>(TimeModeler::tapPosition(t))] = {nullptr, playing ? kPositions[t] : 0.0f,
                                                                  law::custom()};
        rows[static_cast<size_t>(TimeModeler::tapLevel(t))] = {nullptr, playing ? kLevels[t] : 0.0f,
                                                               law::linear(100.0f, 0.0f, L"%", 0)};
        rows[static_cast<size_t>(TimeModeler::tapPan(t))] = {nullptr, playing ? kPans[t] : 0.5f, law::custom()};
        rows[static_cast<size_t>(TimeModeler::tapOn(t))] = {nullptr, playing ? 1.0f : 0.0f,
                                                            law::onOff(L"ON", L"OFF", SwitchRule::AtLeast)};
    }
    rows[TimeModeler::Grid] = {nullptr, 0.0f, law::custom()};
    // A subdivision code (0, 1, 2) or a fixed length in ms (2000, 4000).
    rows[TimeModeler::Length] = {nullptr, 4000.0f, law::spanning(law::custom(), 0.0f, 4000.0f)};
    rows[TimeModeler::Repeats] = {nullptr, 0.4f, law::tenths()};
    rows[TimeModeler::Reserved] = {nullptr, 0.0f, law::tenths()};
    rows[TimeModeler::WetLevel] = {nullptr, 0.8f, law::linear(100.0f, 0.0f, L"", 0)};
    rows[TimeModeler::Treble] = {nullptr, 0.4f, law::linear(24.0f, -12.0f, L"dB", 0)};
    rows[TimeModeler::Bass] = {nullptr, 0.4f, law::linear(24.0f, -12.0f, L"dB", 0)};
    rows[TimeModeler::Tone] = {nullptr, 0.6f, law::tenths()};
    return rows;
}
constexpr std::array<ParameterRow, TimeModeler::Count> kTimeModelerKnobs = timeModelerMakeKnobs();

// The grid a stored value picks; -1 keeps the grid in force.
int gridOf(float x)
{
    if (x < 0.0005f)
        return TimeModeler::QuarterNotes;
    if (x < 0.0015f)
        return TimeModeler::Triplets;
    return x < 0.0025f ? TimeModeler::FixedLength : -1;
}

// Notes of one pattern step on a grid: 4, 8, 16 (quarter notes) or 3, 6, 12
// (triplets) for codes below 0.5, 1.5, 2.5. Any other value (a fixed length
// kept for the fixed grid, 4000 ms from the start) shows the grid's own
// notes, so a tap time never reads in steps of a whole beat.
int subdivision(int grid, float code)
{
    const int base = grid == TimeModeler::Triplets ? 3 : 4;
    if (code >= 0.5f && code < 1.5f)
        return 2 * base;
    if (code >= 1.5f && code < 2.5f)
        return 4 * base;
    return base;
}

// The tone knob's corner: 9900 Hz fully open, 2900 at the middle, 1400 closed.
float toneCorner(float x)
{
    // A higher knob value is darker: x is flipped first, then two straight lines meet at 2900 Hz.
    // The default 0.6 gives y = 0.4, so 0.4 * 2 * 1500 + 1400 = 2600 Hz.
    const float y = 1.0f - x;
    return y >= 0.5f ? (y - 0.5f) * 2.0f * 7000.0f + 1500.0f + 1400.0f : y * 2.0f * 1500.0f + 1400.0f;
}
} // namespace

fxTimeModeler::fxTimeModeler() : FxBase(kTimeModelerKnobs.data(), Count)
{
    for (Side& side : sides)
    {
        side.dry.growTo(kMaxChunkSamples);
        side.treble.reserveBlock(kMaxChunkSamples);
        side.bass.reserveBlock(kMaxChunkSamples);
    }
    valueTextFollowsRows = true;
    start();
}

void fxTimeModeler::prepareForRate()
{
    for (Side& side : sides)
    {
        side.taps.prepare(lineSamplesFor(max_dly_time_sec, LibCommon::sampleRate));
        side.loop.prepare(lineSamplesFor(max_dly_time_sec, LibCommon::sampleRate));
        side.taps.rewind();
        side.loop.rewind();
        side.taps.reset();
        side.loop.reset();
    }
}

void fxTimeModeler::applyParameter(int index, float x)
{
    if (index < Grid)
    {
        const int t = index / 4;
        // applyPosition reads the stored position instead of taking x, because applyLength also
        // reruns it when no position has changed.
        if (index == tapPosition(t))
            applyPosition(t);
        else if (index == tapLevel(t))
            level[t] = x;
        else if (index == tapPan(t))
            pan[t] = CrossPan(x);
        else
            on[t] = x >= 0.5f;
        return;
    }
    switch (index)
    {
    case Grid:
    {
        const int picked = gridOf(x);
        if (picked >= 0)
            gridKind = picked;
        applyLength();
        break;
    }
    case Length: applyLength(); break;
    case Repeats: repeats = audioTaper(x); break;
    case WetLevel: wet = audioTaper(x); break;
    case Treble:
        for (Side& side : sides)
            side.treble.setHS(24.0f * x - 12.0f, 2500.0f, 2.0f);
        break;
    case Bass:
        for (Side& side : sides)
            side.bass.setLS(24.0f * x - 12.0f, 200.0f, 2.0f);
        break;
    case Tone:
        for (Side& side : sides)
        {
            // The same band limits the input to the taps and the finished sum. As that sum feeds
            // the loop, a repeat passes the output pair once more on every round and loses more
            // highs and lows. At 0.6 the high-pass sits at 98 Hz.
            const float corner = toneCorner(x);
            side.inLowPass.setLP(0.0f, corner, 0.8f);
            side.outLowPass.setLP(0.0f, corner, 0.8f);
            side.inHighPass.setHPF(130.0f * x + 20.0f);
            side.outHighPass.setHPF(130.0f * x + 20.0f);
        }
        break;
    default: break; // reserved: stored only
    }
}

// The negated test also sends a value that is not a number to 0. With a line of 1000 samples the
// cap is 998, and tick adds 1, so the furthest read is 999.
float fxTimeModeler::heldDelay(float samples) const
{
    // One below the line's last sample: reads sit behind the sample just written.
    if (!(samples > 0.0f))
        return 0.0f;
    return std::min(samples, static_cast<float>(lineLength() - 2));
}

void fxTimeModeler::applyLength()
{
    // The grid's raw value decides, as the stored format always has: past the
    // triplet step the length knob is a length in ms, otherwise one 4/4 bar.
    const double gridValue = getParameter(Grid);
    const float length = getParameter(Length);
    // One bar is four beats: 120 bpm gives 60 / 120 * 4 * 1000 = 2000 ms. A tap at 0.25 then sits
    // at 500 ms, or 22050 samples at 44100 Hz.
    lengthMs = gridValue > 0.0015 ? length : 60.0f / bpm() * 4.0f * 1000.0f;
    // The cap applies to the sample count; lengthMs keeps the full length, which positionText
    // multiplies by the tap's position on the fixed grid.
    lengthSamples = heldDelay(lengthMs / 1000.0f * LibCommon::sampleRate);
    for (int t = 0; t < kTaps; ++t)
        applyPosition(t);
}

void fxTimeModeler::applyPosition(int t)
{
    delay[t] = heldDelay(lengthMs * value(tapPosition(t)) / 1000.0f * LibCommon::sampleRate);
}

std::wstring fxTimeModeler::positionText(float x)
{
    if (gridKind == FixedLength)
        return wstringWithFormat(L"%1.0f ms", static_cast<double>(x * lengthMs));
    // Beats count from 1, and the remainder is measured in steps of a beat. With s = 4, 0.375 is
    // one whole beat with 0.125 left; 0.125 / 0.0625 = 2, printed as 2 2.0/4. The end of the bar,
    // 1.0, prints as 5 0.0/4.
    const float held = clampUnit(x);
    const int s = subdivision(gridKind, getParameter(Length));
    const double beat = std::floor(4.0f * held);
    const auto numerator = static_cast<float>(static_cast<double>(held) - beat * 0.25);
    const auto divisor = static_cast<float>(0.25 / s);
    return wstringWithFormat(L"%1.0f %1.1f/%d", beat + 1.0, static_cast<double>(numerator / divisor), s);
}

std::wstring fxTimeModeler::lengthText(float x)
{
    // The fixed grid plays the length in ms. On a note grid the pattern is
    // one bar whatever the knob, which only picks the step the tap times
    // read in: the text says both.
    if (gridKind == FixedLength)
        return wstringWithFormat(L"%1.0fms", static_cast<double>(x));
    return wstringWithFormat(L"1 bar (1/%d)", subdivision(gridKind, x));
}

std::wstring fxTimeModeler::panText(float x)
{
    const float p = (x - 0.5f) * 2.0f;
    if (std::fabs(p) < 0.001f)
        return L"0";
    return wstringWithFormat(p < 0.0f ? L"%1.0f L" : L"%1.0f R", static_cast<double>(90.0f * std::fabs(p)));
}

std::wstring fxTimeModeler::customText(int index, float x)
{
    if (index < Grid)
        return index % 4 == 0 ? positionText(x) : panText(x);
    if (index == Grid)
    {
        static constexpr const wchar_t* kGridNames[] = {L"Quarter Note", L"Triple Note", L"Time Length"};
        const int picked = gridOf(x);
        return picked >= 0 ? kGridNames[picked] : tenthsText(x);
    }
    return lengthText(x);
}

IFxCommon::TypeAndValueList fxTimeModeler::getParameterTypeAndValueList(int index)
{
    if (index < Grid && index % 4 == 3)
        return {1, {0.0f, 1.0f}};
    if (index == Grid)
        return {1, {0.0f, 0.001f, 0.002f}};
    // The choices follow the grid in force, so a list fetched before a Grid change may no longer
    // fit.
    if (index == Length)
        return gridKind == FixedLength ? TypeAndValueList{1, {2000.0f, 4000.0f}} : TypeAndValueList{1, {0.0f, 1.0f, 2.0f}};
    return {0, {0.0f, 1.0f}};
}

void fxTimeModeler::reset()
{
    for (Side& side : sides)
    {
        side.taps.reset();
        side.loop.reset();
        // last goes back into the loop at the next tick, so a non-finite value left here would
        // spoil the line just cleared.
        if (!std::isfinite(side.last))
            side.last = 0.0f;
        clearBrokenStates(side.inLowPass, side.outLowPass, side.treble, side.bass, side.inHighPass,
                          side.outHighPass);
    }
}

void fxTimeModeler::onBpmChanged()
{
    applyLength();
}

// Advances one side by one sample and returns the loop's output, which starts that side's sum.
// Both lines are written even when taps are off, so a tap switched on finds recent sound. last
// holds the previous sample's result, so tick and finish must alternate, once per sample.
float fxTimeModeler::tick(Side& side, float x)
{
    // Reads sit behind the sample just written: a delay of 0 is that sample.
    side.loop.write(repeats * side.last);
    float filtered = side.inLowPass.tick(x);
    side.inHighPass.HPF_Process(&filtered, &filtered, 1);
    side.taps.write(filtered);
    for (int t = 0; t < kTaps; ++t)
        side.echoes[t] = on[t] ? side.taps.read(delay[t] + 1.0f) * level[t] : 0.0f;
    return side.loop.read(lengthSamples + 1.0f);
}

float fxTimeModeler::finish(Side& side, float sum)
{
    float y = side.outLowPass.tick(sum);
    side.outHighPass.HPF_Process(&y, &y, 1);
    // Stored before treble, bass and wet level, which process applies later, so those do not build
    // up from repeat to repeat.
    side.last = y;
    return y;
}

void fxTimeModeler::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int channels) {
        forEachPiece(param.iSamples, [&](int at, int n) {
            // The input is saved first because the outputs are written before the dry signal is
            // mixed in; the mix stays right even if both use the same buffer.
            for (int c = 0; c < channels; ++c)
                std::copy(param.ppInputs[c] + at, param.ppInputs[c] + at + n, sides[c].dry.data);
            Side& left = sides[0];
            Side& right = sides[1];
            float* outL = param.ppOutputs[0] + at;
            float* outR = channels == 2 ? param.ppOutputs[1] + at : nullptr;
            for (int i = 0; i < n; ++i)
            {
                float sumL = tick(left, left.dry.data[i]);
                // With one channel there is nothing to pan, so the echoes add at their own levels
                // and the right side is left alone.
                if (channels == 1)
                {
                    for (float echo : left.echoes)
                        sumL += echo;
                    outL[i] = finish(left, sumL);
                    continue;
                }
                // Both sides tick before panning because pan[t] takes both echoes and both sums.
                // The loop samples already in the sums stay on their own side.
                float sumR = tick(right, right.dry.data[i]);
                for (int t = 0; t < kTaps; ++t)
                    pan[t].add(left.echoes[t], right.echoes[t], sumL, sumR);
                outL[i] = finish(left, sumL);
                outR[i] = finish(right, sumR);
            }
            for (int c = 0; c < channels; ++c)
            {
                Side& side = sides[c];
                float* out = param.ppOutputs[c] + at;
                // out holds echoes alone here, so the shelves and wet level leave the dry signal
                // unshaped and at full level.
                side.treble.vDSP_process(out, out, n);
                side.bass.vDSP_process(out, out, n);
                for (int i = 0; i < n; ++i)
                    out[i] = out[i] * wet + side.dry.data[i];
            }
        });
    });
}
