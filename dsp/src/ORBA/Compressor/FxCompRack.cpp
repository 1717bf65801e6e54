/*
 * Applies a gliding input gain, compresses, and feeds one meter before the compressor and another
 * after it. Selector knobs carry small steps instead of the full 0 to 1 range, and the same lookup
 * serves both the sound and the displayed text, so the two agree. Meter ids choose among the two
 * level meters and the last gain reduction.
 */
#include "ORBA/Compressor/FxCompRack.h"

#include "Core/Decibels.h"
#include "Core/StringFormat.h"
#include "Dynamics/EnvelopeCoefficient.h"
#include "Tables/KnobLaws.h"
#include "mivoAmp/AmpChoices.h"

#include <cmath>

namespace
{
// Each choice travels as its index times 0.001; read by the mid-points, widened to double.
constexpr double kRatioLimits[] = {0.0005, 0.0015, 0.0025, 0.0035, 0.0045};
// Five limits split the knob into six choices, so this table and kRatioWords need six entries
// each, in the same order.
constexpr float kCompRackRatios[] = {1.0f, 4.0f, 8.0f, 12.0f, 20.0f, 50.0f};
const wchar_t* const kRatioWords[] = {L"1", L"4", L"8", L"12", L"20", L"ALL"};
constexpr double kCompRackMeterLimits[] = {0.05, 0.15};
const wchar_t* const kCompRackMeterWords[] = {L"Preamp", L"GR", L"Output"};

constexpr ParameterRow kCompRackKnobs[FxCompRack::Count] = {
    {nullptr, 0.001f, law::custom()},         {nullptr, 0.5f, law::linear(8.0f, 1.0f)},
    {nullptr, 0.5f, law::linear(8.0f, 1.0f)}, {nullptr, 0.8f, law::custom()},
    {nullptr, 0.5f, law::tenths()},           {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.1f, law::custom()},
};

// A knob of 0.003 lies between 0.0025 and 0.0035, which is choice 3: ratio 12.
int ratioChoice(float x)
{
    return ampchoice::knobRange(x, kRatioLimits, 5);
}

int compRackMeterFor(float x)
{
    return ampchoice::knobRange(x, kCompRackMeterLimits, 2);
}

// Maps 0 to 1 onto -60 to 0 dB; 0.8 gives -12 dB. The text below uses the same function, so both
// follow a change here.
float compRackThresholdFor(float x)
{
    return 60.0f * x - 60.0f;
}
} // namespace

FxCompRack::FxCompRack()
    : CompressorFrame(kCompRackKnobs, Count, MeterCount), inputMeter(0.0f, 1.0f, 0.0f), outputMeter(0.0f, 1.0f, 0.0f)
{
    input.setCoefficient(0.01f);
    start();
}

void FxCompRack::prepareForRate()
{
    inputMeter.setRate(LibCommon::sampleRate);
    outputMeter.setRate(LibCommon::sampleRate);
}

void FxCompRack::applyParameter(int index, float x)
{
    const float rate = LibCommon::sampleRate;
    switch (index)
    {
    case Ratio: loop.setRatio(kCompRackRatios[ratioChoice(x)]); break;
    case Attack:
        // Turning the knob up shortens the time: 80 ms at 0, 40.1 ms at 0.5 and 0.2 ms at 1. The
        // division by 1000 turns milliseconds into seconds.
        attackTime = ((1.0f - x) * 79.8f + 0.2f) / 1000.0f;
        loop.setAttackShare(envelopeCoefficient(attackTime, rate));
        break;
    case Release:
        // Runs backwards like the attack: 1100 ms at 0, 575 ms at 0.5 and 50 ms at 1.
        releaseTime = ((1.0f - x) * 1050.0f + 50.0f) / 1000.0f;
        loop.setReleaseShare(envelopeCoefficient(releaseTime, rate));
        break;
    case Threshold: loop.setThreshold(compRackThresholdFor(x)); break;
    // This gain sits ahead of the detector, so raising it also brings more compression, unlike the
    // output gain.
    case InputGain: input.setTarget(plusMinus15Gain(x)); break;
    case OutputGain: loop.setOutputTarget(plusMinus15Gain(x)); break;
    case MeterSelection: selectedMeter = compRackMeterFor(x); break;
    default: break;
    }
}

std::wstring FxCompRack::getParameterText(int index)
{
    // An index outside the parameter list yields an empty text and never reaches the base class.
    return index >= 0 && index < Count ? CompressorFrame::getParameterText(index) : std::wstring();
}

std::wstring FxCompRack::getParameterText(int index, float x)
{
    return index >= 0 && index < Count ? CompressorFrame::getParameterText(index, x) : std::wstring();
}

std::wstring FxCompRack::customText(int index, float x)
{
    switch (index)
    {
    case Ratio: return kRatioWords[ratioChoice(x)];
    case MeterSelection: return kCompRackMeterWords[compRackMeterFor(x)];
    default: break;
    }
    const float db = compRackThresholdFor(x);
    // Exactly zero would print without the minus sign, so the top of the knob has its own text.
    if (db == 0.0f)
        return L"-0.0dB";
    // Values above -10 dB show one decimal, the rest none: -6.0dB at 0.9 but -12dB at 0.8.
    return wstringWithFormat(db > -10.0f ? L"%1.1fdB" : L"%1.0fdB", static_cast<double>(db));
}

IFxCommon::TypeAndValueList FxCompRack::getParameterTypeAndValueList(int index)
{
    // The values listed here must fall inside the ranges that ratioChoice and compRackMeterFor
    // test, one per choice.
    if (index == Ratio)
        return {1, {0.0f, 0.001f, 0.002f, 0.003f, 0.004f, 0.005f}};
    if (index == MeterSelection)
        return {2, {0.0f, 0.1f, 0.2f}};
    return FxCommon::getParameterTypeAndValueList(index);
}

void FxCompRack::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        // The input meter sees the signal after the input gain, so it shows the level that drives
        // the compressor.
        const float signal = input.step() * in[i];
        out[i] = loop.process(signal);
        inputMeter.add(std::fabs(signal));
        outputMeter.add(std::fabs(out[i]));
    }
}

float FxCompRack::getCurrentReducedGain() const
{
    return gainToDb(loop.gainLaw().lastGain());
}

float FxCompRack::meterReading(int dataId)
{
    switch (dataId)
    {
    case InputMeter: return clampReading(inputMeter.readingDb(), -20.0f, 3.0f);
    case ReductionMeter: return clampReading(getCurrentReducedGain(), -100.0f, 0.0f);
    // Any id other than the first two reads the output level.
    default: return clampReading(outputMeter.readingDb(), -20.0f, 3.0f);
    }
}

void FxCompRack::reset()
{
    loop.clearBrokenStates();
    inputMeter.clearBrokenStates();
    outputMeter.clearBrokenStates();
}
