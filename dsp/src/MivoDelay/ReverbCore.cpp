/*
 * Turns a dry block into a dry-plus-reverb block in fixed stages. The input is copied, reduced to
 * one mono feed for the early reflections and passed in up to two channels to the tail; the two
 * wet parts are then weighted, scaled by the smoothed level, low-passed, freed of DC and added to
 * the dry copy. Knob values are kept as given, so a rate change can derive the filter and room
 * settings again from them and from the stored room type.
 */
#include "MivoDelay/ReverbCore.h"

#include "Core/LibCommon.h"
#include "Core/UnitRange.h"
#include "Core/VectorOps.h"
#include "MivoDelay/ReverbCoreRoomTypes.h"

namespace
{
constexpr float kDcBlockPole = 0.997f;
constexpr float kToneQ = 0.7f;
constexpr int kStartRate = 44100;
} // namespace

ReverbCore::ReverbCore()
{
    early.setLength(kLineLength);
    early.setDelays(kTapDelays);
    level.setCoefficient(kLevelGlide);
    // Built for the rate the filters are designed for (44100 Hz until the engine sets another).
    const float rate = LibCommon::sampleRate > 0.0f ? LibCommon::sampleRate : static_cast<float>(kStartRate);
    // roomType is still -1 and the room range 0..0 here, so this call loads no room; the
    // setParameter calls below do. RoomType comes last and recomputes the size for its own range:
    // type 6 with Room at 0.5 gives 0.75 + 0.1 x 0.5 = 0.8.
    setSampleRate(rate);
    setParameter(Level, 0.5f);
    setParameter(Tone, 0.5f);
    setParameter(Room, 0.5f);
    setParameter(RoomType, 0.6f);
}

void ReverbCore::setSampleRate(float rate)
{
    for (FiltOnePole& dc : dcBlockers)
        dc.DCBlockSet(kDcBlockPole);
    early.reset();
    tail.setSampleRate(static_cast<int>(rate));
    applyTone();
    applyRoomSize();
    if (roomType >= 0)
        applyRoomType(roomType);
}

void ReverbCore::setParameter(int index, float value)
{
    if (index < 0 || index >= Count)
        return;
    knobs[index] = value;
    const float x = clampUnit(value);
    switch (index)
    {
    case Level: level.setTarget(x); break;
    case Tone: applyTone(); break;
    case Room: applyRoomSize(); break;
    case RoomType:
        // Truncation picks the type: 0.35 gives 3, while 0.5 gives 5, which the table lacks, so
        // the room in force stays although the knob reads back 0.5.
        if (reverbcoreroom::roomTypeFor(static_cast<int>(10.0f * x)) != nullptr)
            applyRoomType(static_cast<int>(10.0f * x));
        break;
    default: break;
    }
}

float ReverbCore::getParameter(int index) const
{
    return index >= 0 && index < Count ? knobs[index] : 0.0f;
}

void ReverbCore::applyTone()
{
    toneHz = 7500.0f * clampUnit(knobs[Tone]) + 500.0f;
    for (FiltBiquad& lp : toneLowPasses)
        lp.setLP(0.0f, toneHz, kToneQ);
}

void ReverbCore::applyRoomSize()
{
    roomSizeGiven = roomLow + (roomHigh - roomLow) * clampUnit(knobs[Room]);
    tail.setroomsize(roomSizeGiven);
}

void ReverbCore::applyRoomType(int type)
{
    const reverbcoreroom::RoomType* r = reverbcoreroom::roomTypeFor(type);
    if (r == nullptr)
        return;
    roomType = type;
    // The range has to be in place before applyRoomSize(), which interpolates in it.
    roomLow = r->roomLow;
    roomHigh = r->roomHigh;
    reflectionGain = r->reflectionGain;
    tailGain = r->tailGain;
    applyRoomSize();
    tail.setdamp(r->damping);
    tail.setwet(r->wet);
    tail.setdry(r->dry);
    reflectionShelf.setHS(r->reflectionShelf.gainDb, r->reflectionShelf.frequency, r->reflectionShelf.slope);
    for (FiltBiquad& shelf : outputShelves)
        shelf.setHS(r->outputShelf.gainDb, r->outputShelf.frequency, r->outputShelf.slope);
}

void ReverbCore::resetReflections()
{
    early.reset();
}

void ReverbCore::reset()
{
    early.reset();
    tail.reset();
    for (FiltBiquad* f : {&outputShelves[0], &outputShelves[1], &reflectionShelf, &toneLowPasses[0], &toneLowPasses[1]})
        f->reset();
    for (FiltOnePole& dc : dcBlockers)
        dc.reset();
}

void ReverbCore::reserve(int n)
{
    reflections.growTo(n);
    dry[0].growTo(n);
    dry[1].growTo(n);
}

void ReverbCore::process(float** in, float** out, int count, int channels)
{
    if (count <= 0 || (channels != 1 && channels != 2))
        return;
    reserve(count);
    float* r = reflections.data;
    float* dryIn[2] = {dry[0].data, dry[1].data};
    // The dry inputs first: the output may be the input.
    for (int c = 0; c < channels; ++c)
        vops::copy(in[c], dryIn[c], count);

    for (int n = 0; n < count; ++n)
    {
        // Averaging keeps two identical channels at the level of one.
        const float x = channels == 2 ? 0.5f * (dryIn[0][n] + dryIn[1][n]) : dryIn[0][n];
        r[n] = early.tick(x);
    }
    reflectionShelf.process(r, r, count);

    tail.vDSP_process(dryIn, out, channels, count);

    for (int c = 0; c < channels; ++c)
        outputShelves[c].process(out[c], out[c], count);
    // One level step per sample, shared by both channels.
    for (int n = 0; n < count; ++n)
    {
        const float g = level.step();
        for (int c = 0; c < channels; ++c)
            out[c][n] = (tailGain * out[c][n] + reflectionGain * r[n]) * g;
    }
    for (int c = 0; c < channels; ++c)
    {
        // The dry copy joins after the low-pass and the DC blocker, so neither colours it and the
        // level knob never scales it.
        toneLowPasses[c].process(out[c], out[c], count);
        dcBlockers[c].DCBlockProcess(out[c], out[c], count);
        vops::add(out[c], dryIn[c], out[c], count);
    }
}
