/*
 * Filters channel 0, keeps every second sample, runs the reverb on those and interpolates back
 * before adding the dry signal. process cuts the block into pieces for runPiece, which calls
 * runHalfRate for the decimated part. The pair position and heldWet carry over from one piece to
 * the next, so pieces must run in stream order. The chosen room type feeds both the parameter
 * mapping and the early and late gains of the audio loop.
 */
#include "Fx/Reverb/Freeverb/FxFreeverbDnSample.h"

#include "Core/Decibels.h"
#include "Core/LibCommon.h"
#include "Core/StringFormat.h"
#include "Core/VectorOps.h"

#include <algorithm>

using freeverbroom::kRoomTypes;

namespace
{
constexpr ParameterRow kFreeverbDnSampleParameters[FxFreeverbDnSample::Count] = {
    {nullptr, 0.8f, law::tenths()}, {nullptr, 0.3f, law::tenths()}, {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()}, {nullptr, 0.0f, law::custom()}, {nullptr, 0.0f, law::custom()},
    {nullptr, 0.2f, law::custom()},
};

// The half-rate sections are designed at the full rate, so their corners are given doubled.
constexpr float kFreeverbDnSampleFactor = 2.0f;
constexpr float kFreeverbDnSampleGlideShare = 0.005f;
constexpr float kLineAt44100 = 300.0f;
constexpr int kTapsAt44100[EarlyReflectionNetwork::kTaps] = {74, 258, 235, 71, 21, 52};
constexpr float kFreeverbDnSampleDcBlockerPole = 0.997f;
constexpr float kHighestRoom = 0.999f;

float lowCutOf(float x)
{
    // Spans 20 to 400 Hz.
    return 380.0f * x + 20.0f;
}

float highCutOf(float x)
{
    // Runs downwards: 0 gives 8000 Hz and 1 gives 1000 Hz, so turning the knob up cuts more.
    return 7000.0f * (1.0f - x) + 1000.0f;
}

void applyShelf(FiltBiquad& shelf, const freeverbroom::ShelfSetting& s)
{
    // For example, a 2600 Hz shelf is passed as 5200 Hz and lands at 2600 Hz once the filter runs
    // on every second sample.
    if (s.high)
        shelf.setHS(s.gainDb, kFreeverbDnSampleFactor * s.frequency, s.slope);
    else
        shelf.setLS(s.gainDb, kFreeverbDnSampleFactor * s.frequency, s.slope);
}
} // namespace

FxFreeverbDnSample::FxFreeverbDnSample() : FxBase(kFreeverbDnSampleParameters, Count)
{
    for (Glide* g : {&level, &outputGain, &wetGain})
        g->setCoefficient(kFreeverbDnSampleGlideShare);
    start();
}

void FxFreeverbDnSample::prepareForRate()
{
    const float rate = LibCommon::sampleRate;
    const float a = rate / 44100.0f;
    atSecondOfPair = false;
    heldWet = 0.0f;
    // Line and taps count half-rate samples but scale with the full rate, so their times stay
    // nearly constant. At 48000 Hz the line becomes 326 samples and the longest tap goes from 258
    // to 280, still inside it.
    early.setLength(static_cast<int>(kLineAt44100 * a));
    int taps[EarlyReflectionNetwork::kTaps];
    for (int k = 0; k < EarlyReflectionNetwork::kTaps; ++k)
        taps[k] = static_cast<int>(static_cast<float>(kTapsAt44100[k]) * a);
    early.setDelays(taps);
    dcBlocker.DCBlockSet(kFreeverbDnSampleDcBlockerPole);
    // Half of 22050 or 32000 lies below the core's range: it keeps its rate.
    reverb.setSampleRate(static_cast<int>(rate) / 2);
    // Just under a quarter of the rate, the highest frequency the half-rate signal can carry: at
    // 44100 Hz, 11000 against 11025. The same corner serves before decimation and after
    // interpolation.
    const float antiAlias = 11000.0f * rate / 44100.0f;
    downSampleLowPass.setLP(0.0f, antiAlias, 0.7f);
    interpolationLowPass.setLP(0.0f, antiAlias, 0.7f);
}

void FxFreeverbDnSample::applyParameter(int index, float x)
{
    const freeverbroom::RoomType& room = kRoomTypes[type];
    switch (index)
    {
    case Level: level.setTarget(x); break;
    case Damping:
    {
        const float v = room.dampingCurve.getValue(x);
        // The curve value pulls the corner down from dampingHigh. With type 0 and the knob at 0.3
        // this gives 5000 - 2600 * 0.3 = 4220 Hz, or 5064 Hz at rates above 48000.
        float f = room.dampingHigh - (room.dampingHigh - room.dampingLow) * v;
        if (LibCommon::sampleRate > 48000.0f)
            f *= 1.2f;
        reverb.setdampf0(f);
        break;
    }
    case Mix:
        // The wet path passes through both gains, the dry path only through outputGain. At 0 the
        // dry is at +3 dB and the wet at -3 dB, at 0.5 both are at 0 dB, and at 1 the two are
        // swapped.
        outputGain.setTarget(dbToGain((1.0f - x) * 6.0f - 3.0f));
        wetGain.setTarget(dbToGain(12.0f * x - 6.0f));
        break;
    case Decay:
    {
        const float v = room.roomCurve.getValue(x);
        const float size = room.roomLow + (room.roomHigh - room.roomLow) * v;
        // The table's largest roomHigh equals this limit, so it matters only for rounding or for a
        // larger entry added later.
        reverb.setroomsize(std::min(size, kHighestRoom));
        break;
    }
    case LowCut:
        lowCutHz = lowCutOf(x);
        lowCut.setHP(0.0f, kFreeverbDnSampleFactor * lowCutHz, 0.7f);
        break;
    case HighCut:
        highCutHz = highCutOf(x);
        highCut.setLP(0.0f, kFreeverbDnSampleFactor * highCutHz, 0.7f);
        break;
    case RoomType: applyRoomType(freeverbroom::roomTypeOf(x)); break;
    default: break;
    }
}

void FxFreeverbDnSample::applyRoomType(int index)
{
    // Must be set before the two calls below, because applyParameter looks up the curves and
    // ranges through type. Decay and Damping are applied again since the same knob values mean
    // different sizes and corners in another room.
    type = index;
    const freeverbroom::RoomType& room = kRoomTypes[type];
    applyParameter(Decay, value(Decay));
    applyParameter(Damping, value(Damping));
    reverb.setwet(room.wet);
    applyShelf(earlyShelf, room.earlyShelf);
    applyShelf(lateShelf, room.lateShelf);
}

std::wstring FxFreeverbDnSample::getParameterText(int index)
{
    if (index < 0 || index >= Count)
        return L" ";
    return FxBase::getParameterText(index);
}

std::wstring FxFreeverbDnSample::customText(int index, float x)
{
    const float held = row(index).law.held(x);
    if (index == LowCut)
        return wstringWithFormat(L"%1.1fHz", static_cast<double>(lowCutOf(held)));
    if (index == HighCut)
        return wstringWithFormat(L"%1.1fHz", static_cast<double>(highCutOf(held)));
    return freeverbroom::roomTypeName(freeverbroom::roomTypeOf(held));
}

void FxFreeverbDnSample::reset()
{
    early.reset();
    // After a block that was not finite, every recursive state may hold the bad sample.
    if (recoveredBlocks() != recoveriesSeen)
    {
        recoveriesSeen = recoveredBlocks();
        reverb.reset();
        for (FiltBiquad* f : {&lateShelf, &earlyShelf, &highCut, &lowCut, &downSampleLowPass, &interpolationLowPass})
            f->reset();
        dcBlocker.reset();
        // The held sample feeds the next interpolation, so a bad one would leak back into the
        // cleared filters. atSecondOfPair stays as it is: it only marks the stream position.
        heldWet = 0.0f;
    }
}

void FxFreeverbDnSample::process(const ProcessParam& param)
{
    if (param.iSamples <= 0 || param.iChannels <= 0)
        return;
    processWithFade(param, [&] {
        float* in = param.ppInputs[0];
        float* out = param.ppOutputs[0];
        forEachPiece(param.iSamples, [&](int at, int n) { runPiece(in + at, out + at, n); });
        for (int ch = 1; ch < param.iChannels; ++ch)
            vops::copy(out, param.ppOutputs[ch], param.iSamples);
    });
}

void FxFreeverbDnSample::runPiece(const float* in, float* out, int n)
{
    downSampleLowPass.process(in, filtered, n);
    // The pairs that start in this piece: their first samples carry the half-rate signal.
    int m = 0;
    // When the previous piece ended mid-pair, sample 0 here is a second sample and is skipped. A
    // piece of 5 then yields samples 1 and 3; otherwise it yields 0, 2 and 4, which is why the
    // half-rate buffers round their size up.
    for (int j = atSecondOfPair ? 1 : 0; j < n; j += 2)
        halfIn[m++] = filtered[j];
    runHalfRate(m);

    int k = 0;
    for (int j = 0; j < n; ++j)
    {
        if (atSecondOfPair)
        {
            out[j] = heldWet;
        }
        else
        {
            // The first sample of a pair is the midpoint between the old and new half-rate values,
            // the second is the new value itself. With 0 held and wet values 1 and 3, the output
            // runs 0.5, 1, 2, 3. This loop uses up exactly the m values computed above.
            out[j] = (heldWet + wet[k]) * 0.5f;
            heldWet = wet[k++];
        }
        atSecondOfPair = !atSecondOfPair;
    }
    interpolationLowPass.process(out, out, n);
    for (int j = 0; j < n; ++j)
    {
        const float go = outputGain.step();
        const float gw = wetGain.step();
        // The dry input is read only now, after out has been overwritten, so in and out must not
        // share memory.
        out[j] = (gw * out[j] + in[j]) * go;
    }
}

void FxFreeverbDnSample::runHalfRate(int m)
{
    const freeverbroom::RoomType& room = kRoomTypes[type];
    for (int i = 0; i < m; ++i)
        earlySignal[i] = early.tick(halfIn[i]);
    earlyShelf.process(earlySignal, earlySignal, m);
    // Both entries point at the same mono buffer, and the call asks for one channel.
    float* ins[2] = {halfIn, halfIn};
    float* outs[2] = {wet, wet};
    reverb.vDSP_process(ins, outs, 1, m);
    lateShelf.process(wet, wet, m);
    for (int i = 0; i < m; ++i)
    {
        // Steps once per half-rate sample, unlike the output and wet gains, which step at the full
        // rate.
        const float s = level.step();
        wet[i] = (room.earlyGain * earlySignal[i] + room.reverbGain * wet[i]) * s;
    }
    highCut.process(wet, wet, m);
    lowCut.process(wet, wet, m);
    dcBlocker.DCBlockProcess(wet, wet, m);
}
