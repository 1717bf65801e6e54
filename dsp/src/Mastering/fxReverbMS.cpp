/*
 * Sets up a reverb from stored knob values and renders it block by block through scratch buffers.
 * The room type picks a table row of ranges, and room size and damping are positions inside those
 * ranges, so a new type recomputes both from their knobs. While processing, the dry input is
 * copied aside first because out may share its memory; early reflections and tank output then stay
 * in separate buffers until they are mixed. Dry and wet peaks build up across blocks until a meter
 * request reads and clears them.
 */
#include "Mastering/fxReverbMS.h"

#include "Core/BlockChunk.h"
#include "Core/ClearStates.h"
#include "Core/StringFormat.h"
#include "Mastering/MasteringLaws.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr ParameterLaw kText = law::custom();

constexpr ParameterRow kReverbMSParameters[fxReverbMS::Count] = {
    {nullptr, 0.0f, kText},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.83f, kText},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, kText},
    {nullptr, 0.5f, kText},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.002f, law::tenths()},
    {nullptr, 22.0f, law::physical(20.0f, 22000.0f, L"Hz", 0, law::Travel::Log)},
    {nullptr, 22000.0f, law::physical(20.0f, 22000.0f, L"Hz", 0, law::Travel::Log)},
    {nullptr, 1.0f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
};

// Corners first, then the room type (which sets the ranges room and damping use).
constexpr int kReverbMSOrder[fxReverbMS::Count] = {10, 9, 8, 3, 0, 1, 2, 4, 5, 6, 7, 11, 12, 13};

struct Shelf
{
    float gainDb, hz, q;
};
// The low and high values are the ends of the range a knob sweeps for this room type; wet and the
// two shelves are used as they stand.
struct RoomTypeRow
{
    float roomLow, roomHigh, dampingLow, dampingHigh, wet;
    Shelf early, tail;
};
constexpr RoomTypeRow kReverbMSRoomTypes[3] = {
    {0.3f, 0.7f, 0.65f, 0.95f, 0.5f, {-12.5f, 1500.0f, 2.0f}, {-6.0f, 4500.0f, 2.0f}},
    {0.6f, 0.85f, 0.6f, 0.95f, 0.6f, {-12.5f, 1424.0f, 1.0f}, {-4.0f, 4500.0f, 1.0f}},
    {0.8f, 0.96f, 0.5f, 0.95f, 0.7f, {-12.5f, 1424.0f, 2.0f}, {-1.5f, 6000.0f, 2.0f}},
};
constexpr float kTailGain = 0.7f;

// The pre-delay moves 1 % of the way to its target per sample.
constexpr double kPreDelayShare = 0.01;
} // namespace

fxReverbMS::fxReverbMS() : FxBase(kReverbMSParameters, Count)
{
    earlyReflections.setLength(kEarlyLineLength);
    earlyReflections.setDelays(kEarlyTapDelays);
    earlySignal.growTo(kMaxChunkSamples);
    dryCopy.growTo(kMaxChunkSamples);
    delayedInput.growTo(kMaxChunkSamples);
    for (FiltBiquad* f : {&tailShelf, &earlyShelf, &lowPass, &highPass})
        f->reserveBlock(kMaxChunkSamples);
    setApplicationOrder(kReverbMSOrder);
    preDelaySamples.setCoefficient(kPreDelayShare);
    start();
}

void fxReverbMS::prepareForRate()
{
    // The early taps are fixed in samples, so a rate change only needs their old contents dropped,
    // while the tank and the pre-delay line depend on the rate itself.
    earlyReflections.reset();
    tank.setSampleRate(static_cast<int>(sampleRate));
    // 100 ms and the two samples an interpolated read needs, sized here, never in process().
    preDelayLine.reserve(static_cast<int>(kLongestPreDelaySeconds * sampleRate) + 2);
}

void fxReverbMS::applyParameter(int index, float x)
{
    switch (index)
    {
    // The target is in samples: x = 0.5 at 48000 Hz is 50 ms, or 2400 samples. It therefore has to
    // be set again after a rate change.
    case PreDelay: preDelaySamples.setTarget(100.0 * x / 1000.0 * sampleRate); break;
    case Damping: applyDamping(); break;
    // Runs from -30 dB (a gain of about 0.03) at 0 to +6 dB (about 2.0) at 1.
    case EarlyLevel: earlyGain = std::pow(10.0f, (36.0f * x - 30.0f) / 20.0f); break;
    case RoomSize: applyRoomSize(); break;
    case DryLevel: dryLevel = x; break;
    case WetLevel: wetLevel = x; break;
    case WetOnly: wetOnly = x > 0.5f; break;
    // The type arrives in thousandths, so the default 0.002 selects row 2.
    case RoomType: applyRoomType(static_cast<int>(1000.0f * x)); break;
    case HighPassCorner: highPass.setHP(1.0f, x, 3.0f); break;
    case LowPassCorner: lowPass.setLP(1.0f, x, 3.0f); break;
    default: break; // stored only
    }
}

void fxReverbMS::applyRoomType(int t)
{
    // Rejected before the table is indexed, since t comes straight from a parameter value.
    if (t < 0 || t > 2)
        return; // the value is stored; the current type stays
    // Must be set before the two calls below, which look up their row through type.
    type = t;
    const RoomTypeRow& row = kReverbMSRoomTypes[t];
    applyRoomSize();
    applyDamping();
    tank.setwet(row.wet);
    tailGain = kTailGain;
    earlyShelf.setHS(row.early.gainDb, row.early.hz, row.early.q);
    tailShelf.setHS(row.tail.gainDb, row.tail.hz, row.tail.q);
}

void fxReverbMS::applyRoomSize()
{
    const RoomTypeRow& row = kReverbMSRoomTypes[type];
    // For type 2, a knob at 0.5 gives 0.8 + 0.5 * 0.16 = 0.88; the same knob gives 0.5 for type 0.
    tank.setroomsize(row.roomLow + value(RoomSize) * (row.roomHigh - row.roomLow));
}

void fxReverbMS::applyDamping()
{
    const RoomTypeRow& row = kReverbMSRoomTypes[type];
    // The knob runs backwards: for type 2, 0 gives the highest damping, 0.95, and 1 the lowest,
    // 0.5.
    tank.setdamp(row.dampingLow + (1.0f - value(Damping)) * (row.dampingHigh - row.dampingLow));
}

void fxReverbMS::runPreDelay(const float* in, float* out, int n)
{
    for (int j = 0; j < n; ++j)
    {
        // Stepped once per sample, so a knob move slides the read position instead of jumping at a
        // block edge.
        const double delay = preDelaySamples.step();
        preDelayLine.push(in[j]);
        out[j] = preDelayLine.readLinear(delay);
    }
}

void fxReverbMS::runEarlyReflections(const float* in, float* out, int n)
{
    for (int j = 0; j < n; ++j)
        out[j] = earlyReflections.tick(in[j]);
}

void fxReverbMS::processChannel(float* in, float* out, int n)
{
    float* early = earlySignal.data;
    float* dry = dryCopy.data;
    float* delayed = delayedInput.data;
    std::memcpy(dry, in, sizeof(float) * static_cast<size_t>(n));
    runPreDelay(dry, delayed, n);
    runEarlyReflections(delayed, early, n);
    earlyShelf.process(early, early, n);
    float* tankIn[1] = {delayed};
    float* tankOut[1] = {out};
    tank.vDSP_process(tankIn, tankOut, 1, n);
    tailShelf.process(out, out, n);
    // The wet level is applied ahead of the two corner filters, so they shape the whole wet mix
    // while the dry signal bypasses them.
    for (int j = 0; j < n; ++j)
        out[j] = (tailGain * out[j] + earlyGain * early[j]) * wetLevel;
    lowPass.process(out, out, n);
    highPass.process(out, out, n);
    for (int j = 0; j < n; ++j)
    {
        const float dryPart = dryLevel * dry[j];
        // The wet peak is taken before the dry part is added. The dry peak is tracked even with
        // wetOnly set, when dryPart is not heard. fmax returns its other argument when one is NaN,
        // so a NaN sample leaves a peak as it was, but an infinity stays until it is read or
        // reset.
        wetPeak = std::fmax(wetPeak, std::fabs(out[j]));
        dryPeak = std::fmax(dryPeak, std::fabs(dryPart));
        if (!wetOnly)
            out[j] += dryPart;
    }
}

void fxReverbMS::reset()
{
    earlyReflections.reset();
    std::memset(dryCopy.data, 0, sizeof(float) * static_cast<size_t>(dryCopy.count));
    preDelayLine.reset();
    clearStates(tailShelf, earlyShelf, lowPass, highPass);
    tank.resetLines();
    // Finite peaks survive a reset so the next meter request still reports them; if either is not
    // finite, both restart.
    if (!std::isfinite(dryPeak) || !std::isfinite(wetPeak))
        dryPeak = wetPeak = 0.0f;
}

void fxReverbMS::powerOn(bool on)
{
    FxBase::powerOn(on);
    if (!on)
        reset();
}

int fxReverbMS::realtimeDataSize(int dataId)
{
    return dataId == DryMeter || dataId == WetMeter ? static_cast<int>(sizeof(float)) : 0;
}

bool fxReverbMS::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    if (buffer == nullptr || realtimeDataSize(dataId) == 0 || bufferSize < static_cast<int>(sizeof(float)))
        return false;
    // A reference, so that zeroing it clears the chosen member. Each reading thus covers the time
    // since the previous request for that meter.
    float& peak = dataId == DryMeter ? dryPeak : wetPeak;
    const float reading = mastering::peakDb(peak);
    peak = 0.0f;
    std::memcpy(buffer, &reading, sizeof(reading));
    return true;
}

std::wstring fxReverbMS::customText(int index, float x)
{
    switch (index)
    {
    case PreDelay: return wstringWithFormat(L"%1.0fms", 100.0f * x);
    case EarlyLevel: return wstringWithFormat(L"%1.1fdB", 36.0f * x - 30.0f);
    default: return wstringWithFormat(L"%1.0f%%", 100.0f * x); // dry and wet levels
    }
}
