/*
 * Turns the knob values into gains, filter settings and head delays, then runs the echo one block
 * at a time. applyParameter stores what a knob sets, and a change of time, mode or tempo goes
 * through applyTimes, which rewrites the target of the three heads. process draws one jitter
 * value, then works through the block in pieces: a mono mix in the work buffer is metered,
 * filtered and saturated, fed to the heads, and replaced there by their sum, which the shelves
 * shape before it joins the dry signal.
 */
#include "MivoDelay/DelayModule/fxMivoDelayMultiHead.h"

#include "Common/MeterData.h"
#include "Common/SignedDecibelText.h"
#include "Common/ThreeHeadEcho.h"
#include "Core/Decibels.h"
#include "Core/LibCommon.h"
#include "Core/StringFormat.h"
#include "Tables/Taper.h"
#include "mivoAmp/AmpChoices.h"

#include <algorithm>

namespace
{
using MivoDelayMultiHead = fxMivoDelayMultiHead;

// Rows follow the order of Parameter. The ones marked custom are those customText has a case for,
// so a knob moved in the enum must move here and in the order table too.
constexpr ParameterRow kMivoDelayMultiHeadKnobs[MivoDelayMultiHead::Count] = {
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()},  {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()}, {nullptr, 1.0f, law::custom()},  {nullptr, 1.0f, law::custom()},
    {nullptr, 1.0f, law::custom()}, {nullptr, 0.75f, law::tenths()}, {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()}, {nullptr, 0.0f, law::custom()},  {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.0f, law::tenths()},  {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()},
};

// The order the pedal has always set its knobs in: the levels and the wow
// first, the time last but one.
constexpr int kMivoDelayMultiHeadOrder[MivoDelayMultiHead::Count] = {0, 16, 15, 14, 11, 12, 10, 1, 2,
                                                                     3, 4,  5,  6,  8,  9,  7,  13};

// Free time of each head: (slope x + offset) ms.
constexpr float kMivoDelayMultiHeadHeadSlopeMs[MivoDelayMultiHead::kHeads] = {108.0f, 206.0f, 300.0f};
// With the slopes above, x = 0.5 gives 123, 234 and 339 ms.
constexpr float kMivoDelayMultiHeadHeadOffsetMs[MivoDelayMultiHead::kHeads] = {69.0f, 131.0f, 189.0f};

// Input and output levels: -15..+15 dB.
float levelDb(float x)
{
    // The middle of the knob, 0.5, is 0 dB.
    return 30.0f * x - 15.0f;
}

// Shelves: -12..+12 dB.
float mivoDelayMultiHeadShelfDb(float x)
{
    return 24.0f * x - 12.0f;
}

// Head 1's row of the note table in a tempo mode; each next head twice the note.
int baseRow(MivoDelayMultiHead::Mode mode, float x)
{
    // The rows found here are three apart within a mode, the same step applyTimes adds per head.
    // The highest is 9, so head 3 reaches 9 + 6 = 15, the last row of the table.
    switch (mode)
    {
    case MivoDelayMultiHead::Mode::Note: return x < 0.25f ? 0 : (x < 0.5f ? 3 : (x < 0.75f ? 6 : 9));
    case MivoDelayMultiHead::Mode::Dotted: return x < 0.33f ? 2 : (x < 0.66f ? 5 : 8);
    default: return x < 0.33f ? 1 : (x < 0.66f ? 4 : 7);
    }
}

float rowKnob(int row)
{
    // The note table is addressed by a knob position, so a row is turned back into one: row 6
    // becomes 0.4.
    return static_cast<float>(row) / 15.0f;
}
} // namespace

void fxMivoDelayMultiHead::TapeDelayLine::restart()
{
    // The target stays as it was, so the delay climbs from 0 to the same time again.
    line.reset();
    line.rewind();
    delay = 0.0f;
    last = 0.0f;
}

fxMivoDelayMultiHead::fxMivoDelayMultiHead() : FxBase(kMivoDelayMultiHeadKnobs, Count)
{
    // process writes into this buffer without growing it, so it gets its full size here.
    work.growTo(kMaxChunkSamples);
    // TimeMode stands before Time in this order, so the Time step already works with the chosen
    // mode.
    setApplicationOrder(kMivoDelayMultiHeadOrder);
    start();
}

void fxMivoDelayMultiHead::applyTimes()
{
    // The knob is read from its stored value, not passed in, because mode and tempo changes come
    // here as well.
    const float x = value(Time);
    const float rate = LibCommon::sampleRate;
    for (int k = 0; k < kHeads; ++k)
    {
        float samples = 0.0f;
        if (timeMode == Mode::Time)
        {
            // At 44100 Hz and x = 0.5, head 1 gets 123 ms, about 5424 samples.
            samples = (kMivoDelayMultiHeadHeadSlopeMs[k] * x + kMivoDelayMultiHeadHeadOffsetMs[k]) * 0.001f * rate;
        }
        else
        {
            // Kept for customText, which names the note from it. Note mode at x = 0.6 starts at
            // row 6, so the heads take rows 6, 9 and 12.
            rows[k] = baseRow(timeMode, x) + 3 * k;
            samples = notes.getBPMTime(rowKnob(rows[k]), bpm()) * rate;
        }
        // The longest rows at slow tempi or high rates ask for more than the tape holds.
        heads[k].target = std::min(samples, heads[k].longestTarget());
    }
}

void fxMivoDelayMultiHead::applyParameter(int index, float x)
{
    switch (index)
    {
    case InputLevel: input = dbToGain(levelDb(x)); break;
    case OutputLevel: output = dbToGain(levelDb(x)); break;
    case Time: applyTimes(); break;
    case TimeMode:
    {
        // Codes 0, 1 and 2 match Time, Note and Dotted in the enum's order; a negative code stands
        // for Triplet.
        const int code = ampchoice::rangeCode(x, 3);
        timeMode = code < 0 ? Mode::Triplet : static_cast<Mode>(code);
        applyTimes();
        break;
    }
    case Feedback:
        for (TapeDelayLine& head : heads)
            head.feedback = x;
        break;
    case EchoLevel: echoLevel = x; break;
    case Bass: bass.setLS(mivoDelayMultiHeadShelfDb(x), 125.0f, 4.0f); break;
    case Treble: treble.setHS(mivoDelayMultiHeadShelfDb(x), 3500.0f, 4.0f); break;
    case HighCut:
        // The knob is inverted, so turning it up darkens the repeats. A taper value of 1 gives
        // 15000 Hz and 0 gives 1500 Hz.
        cornerHz = audioTaper(1.0f - x) * 13500.0f + 1500.0f;
        for (TapeDelayLine& head : heads)
            head.lowPass.setLPF(cornerHz);
        break;
    case WowAndFlutter:
        // In samples of 44100 Hz at every rate, as the pedal has always wobbled.
        jitter = DelayJitter{(0.0002f * x + 0.0001f) * 44100.0f, (0.0004f * x + 0.0003f) * 44100.0f};
        break;
    case EchoBalance:
        // One side stays at full level while the other fades: x = 0.75 gives left 0.5 and right 1.
        // The dry signal is not affected.
        left = x <= 0.5f ? 1.0f : 2.0f * (1.0f - x);
        right = x <= 0.5f ? 2.0f * x : 1.0f;
        break;
    default: break; // head times show only; switches are read per block
    }
}

std::wstring fxMivoDelayMultiHead::customText(int index, float x)
{
    switch (index)
    {
    case InputLevel:
    case OutputLevel: return signedDecibelText(levelDb(x));
    case Head1Time:
    case Head2Time:
    case Head3Time:
    {
        // Relies on the three head time entries being consecutive in Parameter.
        const int head = index - Head1Time;
        if (timeMode != Mode::Time)
            return notes.getBPMName(rowKnob(rows[head]));
        return wstringWithFormat(L"%1.0f", static_cast<double>(kMivoDelayMultiHeadHeadSlopeMs[head] * value(Time)
                                                               + kMivoDelayMultiHeadHeadOffsetMs[head]));
    }
    case Head1Switch:
    case Head2Switch:
    case Head3Switch: return x >= 0.5f ? L"ON" : L"OFF";
    // The page has always shown this knob as a switch, whatever the mode.
    case TimeMode: return x < 0.5f ? L"ON" : L"OFF";
    case Bass:
    case Treble: return shelfDecibelText(mivoDelayMultiHeadShelfDb(x));
    case EchoBalance: return threehead::balanceText(x);
    default: return tenthsText(x);
    }
}

void fxMivoDelayMultiHead::prepareForRate()
{
    for (TapeDelayLine& head : heads)
        head.restart();
    inputHighPass.setHPF(20.0f);
    saturation.prepareBlocker();
    meter.setRate(LibCommon::sampleRate);
}

void fxMivoDelayMultiHead::reset()
{
    for (TapeDelayLine& head : heads)
    {
        // Restarting does not touch the low-pass, whose state is dealt with separately in the next
        // call.
        head.restart();
        head.clearBrokenStates();
    }
    clearBrokenStates(inputHighPass, saturation, bass, treble);
    meter.clearBrokenStates();
}

void fxMivoDelayMultiHead::onBpmChanged()
{
    applyTimes();
}

bool fxMivoDelayMultiHead::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    return dataId == kMeterId && writeMeterData(clampReading(meter.readingDb(), -20.0f, 3.0f), buffer, bufferSize);
}

int fxMivoDelayMultiHead::realtimeDataSize(int dataId)
{
    return dataId == kMeterId ? kMeterDataBytes : 0;
}

void fxMivoDelayMultiHead::process(const ProcessParam& param)
{
    if (param.iSamples <= 0 || param.iChannels < 1)
        return;
    // Exactly two channels are a stereo pair; any other count plays channel 0 alone.
    const bool stereo = param.iChannels == 2;
    processWithFade(param.ppInputs, param.ppOutputs, param.iSamples, stereo ? 2 : 1, [&] {
        const float j = jitter.draw(); // one wander per block, for the whole tape
        for (TapeDelayLine& head : heads)
            head.jitter = j;
        // Read once per block, so a switch takes effect at a block boundary.
        const bool on[kHeads] = {heard(0), heard(1), heard(2)};
        forEachPiece(param.iSamples, [&](int at, int n) {
            const float* inL = param.ppInputs[0] + at;
            const float* inR = param.ppInputs[stereo ? 1 : 0] + at;
            float* w = work.data;
            for (int i = 0; i < n; ++i)
            {
                // Stereo takes the mean, so 0.4 and 0.2 at unity gain give 0.3. The meter
                // therefore reads the level after the input gain but before the high-pass and the
                // tape curve.
                w[i] = stereo ? (inL[i] * input + inR[i] * input) * 0.5f : inL[i] * input;
                meter.add(std::fabs(w[i]));
            }
            inputHighPass.HPF_Process(w, w, n);
            saturation.processBlocked(w, w, n);
            for (int i = 0; i < n; ++i)
            {
                // Every head runs, heard or not: one switched on later brings its repeats.
                float sum = 0.0f;
                for (int k = 0; k < kHeads; ++k)
                {
                    const float y = heads[k].tick(w[i]);
                    if (on[k])
                        sum += y;
                }
                // Applied after the heads have stored their own feedback, so the echo level does
                // not change how long the repeats last.
                w[i] = sum * echoLevel;
            }
            bass.process(w, w, n);
            treble.process(w, w, n);
            float* outL = param.ppOutputs[0] + at;
            for (int i = 0; i < n; ++i)
            {
                // Both dry samples are taken before either output is written, so an output that
                // shares its buffer with an input does not spoil them. They bypass the input gain,
                // but the output gain scales them along with the echoes.
                const float dryL = inL[i];
                const float dryR = inR[i];
                outL[i] = (left * w[i] + dryL) * output;
                if (stereo)
                    param.ppOutputs[1][at + i] = (right * w[i] + dryR) * output;
            }
        });
    });
}
