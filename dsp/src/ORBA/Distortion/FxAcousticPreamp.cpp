/*
 * Shapes a pickup signal in a fixed order: pad and polarity, presence, saturation, low cut, three
 * bands, then the compressor, whose output feeds the meter. Knob changes go straight into the
 * settings of these parts, while the time constants are set in prepareForRate because they depend
 * on the sample rate. The low cut's knob is turned into one of three settings by a single
 * function, which both the filter and the displayed text use, so the two agree.
 */
#include "ORBA/Distortion/FxAcousticPreamp.h"

#include "Core/BlockChunk.h"
#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Dynamics/EnvelopeCoefficient.h"

namespace
{
constexpr ParameterRow kAcousticPreampKnobs[FxAcousticPreamp::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"-20dB", L"OFF", SwitchRule::AtLeast)},
    {nullptr, 0.0f, law::onOff(L"Inverse", L"Normal", SwitchRule::AtLeast)},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 0.0f, law::tenths()},
};

constexpr const wchar_t* kLowCutWords[] = {L"Low-cut", L"Low-mid-cut", L"Flat"};

constexpr double kAcousticPreampAttackSeconds = 0.1;
constexpr double kAcousticPreampReleaseSeconds = 0.5;
constexpr float kMeterLowestDb = -20.0f;
constexpr float kMeterHighestDb = 3.0f;
} // namespace

int acousticLowCutSetting(float knob)
{
    // The comparison in double matters at the edge: 0.66f is slightly above 0.66, so it already
    // counts as setting 2.
    const double x = knob;
    if (x > 0.66)
        return 2;
    return x > 0.33 ? 1 : 0;
}

FxAcousticPreamp::FxAcousticPreamp() : CompressorFrame(kAcousticPreampKnobs, KnobCount, 1)
{
    for (FiltBiquad& s : sections)
        s.reserveBlock(kMaxChunkSamples);
    start();
}

void FxAcousticPreamp::prepareForRate()
{
    stage.prepareForRate();
    loop.setAttackShare(envelopeCoefficient(kAcousticPreampAttackSeconds, LibCommon::sampleRate));
    loop.setReleaseShare(envelopeCoefficient(kAcousticPreampReleaseSeconds, LibCommon::sampleRate));
    meter.setRate(LibCommon::sampleRate);
}

void FxAcousticPreamp::applyParameter(int index, float x)
{
    switch (index)
    {
    case Bass: sections[BassShelf].setLS(24.0f * x - 12.0f, 100.0f, 4.0f); break;
    case Middle: sections[MiddlePeak].setPK(24.0f * x - 12.0f, 400.0f, 0.7f); break;
    case Treble: sections[TrebleShelf].setHS(24.0f * x - 12.0f, 2000.0f, 4.0f); break;
    // The pad is a gain of 0.1, or -20 dB, and switches in at exactly 0.5, as the AtLeast rule in
    // its row does.
    case Pad: pad = x < 0.5f ? 1.0f : 0.1f; break;
    case Phase: polarity = x < 0.5f ? 1.0f : -1.0f; break;
    case Volume: loop.setOutputTarget(static_cast<float>(dbToGainDouble(24.0f * x - 12.0f))); break;
    case Gain: stage.setBoost(x); break;
    case Compression:
        // One knob moves both: 0 gives ratio 1 and threshold 6 dB, 0.5 gives 3 and -9.5 dB, 1
        // gives 5 and -25 dB.
        loop.setRatio(4.0f * x + 1.0f);
        loop.setThreshold(6.0f - 31.0f * x);
        break;
    case Presence: sections[PresenceShelf].setHS(6.0f * x, 1500.0f, 2.0f); break;
    case LowCut:
    {
        const int setting = acousticLowCutSetting(x);
        sections[LowCutSection].setHP(0.0f, setting == 2 ? 20.0f : 200.0f, setting == 1 ? 2.0f : 0.7f);
        break;
    }
    default: break;
    }
}

void FxAcousticPreamp::process(const ProcessParam& param)
{
    if (param.iChannels <= 0)
        return;
    // The base class must be named here, since this class's own pointer form has an empty body and
    // would leave the output unwritten.
    FxBase::process(param.ppInputs, param.ppOutputs, param.iSamples);
}

void FxAcousticPreamp::processChannel(float* in, float* out, int n)
{
    const float inputScale = pad * polarity;
    for (int i = 0; i < n; ++i)
        out[i] = in[i] * inputScale;
    sections[PresenceShelf].vDSP_process(out, out, n);
    stage.process(out, out, n);
    // Starts after PresenceShelf, which has already run ahead of the saturator. The Section enum
    // therefore sets the processing order.
    for (int s = LowCutSection; s < SectionCount; ++s)
        sections[s].vDSP_process(out, out, n);
    for (int i = 0; i < n; ++i)
    {
        out[i] = loop.process(out[i]);
        // Metered after the compressor, as an absolute value.
        meter.add(out[i] < 0.0f ? -out[i] : out[i]);
    }
}

std::wstring FxAcousticPreamp::customText(int, float x)
{
    return kLowCutWords[acousticLowCutSetting(x)];
}

float FxAcousticPreamp::meterReading(int)
{
    return clampReading(meter.readingDb(), kMeterLowestDb, kMeterHighestDb);
}

IFxCommon::TypeAndValueList FxAcousticPreamp::getParameterTypeAndValueList(int index)
{
    if (index == Pad || index == Phase)
        return {1, {0.0f, 1.0f}};
    // The three values fall into settings 0, 1 and 2 of acousticLowCutSetting.
    if (index == LowCut)
        return {1, {0.0f, 0.5f, 1.0f}};
    return CompressorFrame::getParameterTypeAndValueList(index);
}

void FxAcousticPreamp::reset()
{
    clearBrokenStates(sections, stage);
    loop.clearBrokenStates();
    meter.clearBrokenStates();
}
