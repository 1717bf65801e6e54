/*
 * Runs a block through a pad, corner filters, a clipping circuit, a tone stage and a three-band
 * equaliser in a work buffer, then blends the result with the untouched input. Some parameters act
 * at once and others only set a target: band gains move towards theirs once per processChannel()
 * call, mix and level once per sample. The gain before the clipper depends on both drive and
 * circuit, so a change of either goes through applyGains().
 */
#include "MivoDistortion/fxMivoDistPostDist.h"

#include "Common/Distortion/ToneKnobTables.h"
#include "Core/BlockChunk.h"
#include "Core/Decibels.h"
#include "Core/Glide.h"

#include <cmath>

namespace
{
constexpr ParameterRow kMivoDistPostDistKnobs[fxMivoDistPostDist::Count] = {
    SwitchedCorners::switchRow(1.0f),
    SwitchedCorners::cornerRow(0.0f),
    SwitchedCorners::switchRow(0.0f),
    SwitchedCorners::cornerRow(1.0f),
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"Resonate", L"Tilt")},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 1.0f, law::linear(100.0f, 0.0f, L"%", 0)},
};

// The second stage drives its quartic 8 dB less and fixes its offsets.
constexpr float kQuarticPreDb = 14.0f;
constexpr float kMivoDistPostDistQuarticOffset = 0.236f;
constexpr float kPad = 0.25118864f;
constexpr float kBandGlide = 0.01f;
constexpr float kBandRestDb = 0.0001f;
constexpr float kOutputGlide = 0.001f;

float levelFor(float x)
{
    // Above a quarter the law is linear in dB, with 0.5 giving 0 dB; up to there it is a straight
    // line, so 0 is full silence. The two nearly meet at 0.25: 0.5 against -6 dB, about 0.501.
    return x > 0.25f ? dbToGain(24.0f * x - 12.0f) : 2.0f * x;
}
} // namespace

fxMivoDistPostDist::fxMivoDistPostDist() : FxBase(kMivoDistPostDistKnobs, Count)
{
    wet.growTo(kMaxChunkSamples);
    for (FiltBiquad* f : {&tilt[0], &tilt[1], &bands[0], &bands[1], &bands[2]})
        f->reserveBlock(kMaxChunkSamples);
    // glideBands() redesigns a band only while its gain is moving, so the filters need a first
    // design that matches bandCurrentDb.
    for (int b = 0; b < BandCount; ++b)
        designBand(b);
    start();
}

void fxMivoDistPostDist::prepareForRate()
{
    clipping.prepareForRate();
    resonance.setKnobTables(kToneKnobTS9);
    // Coefficients depend on the sample rate, and settled bands would otherwise keep those of the
    // old rate.
    for (int b = 0; b < BandCount; ++b)
        designBand(b);
}

void fxMivoDistPostDist::applyParameter(int index, float x)
{
    const bool on = row(index).law.isOn(x);
    switch (index)
    {
    case HighPassOn: corners.setHighPassOn(on); break;
    case HighPass: corners.setHighPassKnob(x); break;
    case LowPassOn: corners.setLowPassOn(on); break;
    case LowPass: corners.setLowPassKnob(x); break;
    case Drive:
        driveDb = 48.0f * x - 24.0f;
        applyGains();
        break;
    case Circuit:
        // The circuit is set first because the offset choice and applyGains() both read it back
        // from the clipper.
        clipping.setCircuit(designerCircuitOf(x));
        clipping.setOffsetTarget(clipping.circuit() == 0 ? kMivoDistPostDistQuarticOffset : 0.0f);
        applyGains();
        break;
    case Low:
    case Mid:
    // index - Low selects the band, so Low, Mid and High must stay adjacent and in the order of
    // Band.
    case High: bandTargetDbs[index - Low] = 30.0f * x - 15.0f; break;
    case ToneMode: resonate = on; break;
    case Tone:
        resonance.setKnob(x);
        // The shelves mirror each other: x = 0.75 gives -4.5 dB low and +4.5 dB high, and 0.5
        // leaves both flat. They are designed in either tone mode, so a mode switch finds them
        // current.
        tilt[0].setLS((1.0f - x) * 18.0f - 9.0f, 1000.0f, 3.0f);
        tilt[1].setHS(18.0f * x - 9.0f, 1000.0f, 3.0f);
        break;
    case Level: levelTo = levelFor(x); break;
    case Mix: mixTo = x; break;
    default: break;
    }
}

void fxMivoDistPostDist::applyGains()
{
    const int c = clipping.circuit();
    const float preDb = c == 0 ? kQuarticPreDb : kDesignerCircuitGains[c].preDb;
    clipping.setGainsDb(preDb + driveDb, kDesignerCircuitGains[c].postDb);
}

void fxMivoDistPostDist::designBand(int band)
{
    const float db = bandCurrentDb[band];
    if (band == LowBand)
        bands[band].setLS(db, 100.0f, 0.6f);
    else if (band == MidBand)
        bands[band].setPK(db, 1060.0f, 0.31f);
    else
        bands[band].setHS(db, 4000.0f, 1.0f);
}

void fxMivoDistPostDist::glideBands()
{
    for (int b = 0; b < BandCount; ++b)
    {
        const float gap = bandTargetDbs[b] - bandCurrentDb[b];
        // A band this close to its target counts as settled and is not redesigned on every call.
        if (std::fabs(gap) > kBandRestDb)
        {
            // Each call closes one percent of the gap, so a move from 0 to 10 dB goes 0.1, 0.199
            // and so on, and its duration depends on the block length.
            bandCurrentDb[b] += kBandGlide * gap;
            designBand(b);
        }
    }
}

void fxMivoDistPostDist::processChannel(float* in, float* out, int n)
{
    float* w = wet.growTo(n);
    glideBands();
    for (int i = 0; i < n; ++i)
        w[i] = in[i] * kPad;
    corners.process(w, n);
    clipping.process(w, n);
    if (resonate)
    {
        resonance.process(w, w, n);
    }
    else
    {
        tilt[0].vDSP_process(w, w, n);
        tilt[1].vDSP_process(w, w, n);
    }
    for (FiltBiquad& band : bands)
        band.vDSP_process(w, w, n);
    for (int i = 0; i < n; ++i)
    {
        mix = gliderule::InFloat::next(mix, mixTo, kOutputGlide);
        level = gliderule::InFloat::next(level, levelTo, kOutputGlide);
        // Level scales dry and wet alike. in[i] is read before out[i] is written, so both may be
        // the same buffer.
        out[i] = ((1.0f - mix) * in[i] + mix * w[i]) * level;
    }
}

void fxMivoDistPostDist::reset()
{
    corners.clearBrokenStates();
    clipping.clearBrokenStates();
    if (!resonance.stateIsFinite())
        resonance.reset();
    for (FiltBiquad* f : {&tilt[0], &tilt[1], &bands[0], &bands[1], &bands[2]})
        if (!f->stateIsFinite())
            f->reset();
}

std::wstring fxMivoDistPostDist::customText(int index, float value)
{
    // Corner texts come from the corner in use, not from value, so a knob above 1 shows the corner
    // that was kept.
    if (index == HighPass)
        return SwitchedCorners::cornerText(corners.highPassHz());
    if (index == LowPass)
        return SwitchedCorners::cornerText(corners.lowPassHz());
    return tenthsText(value);
}
