/*
 * Maps six knobs onto one hard-knee compressor loop and a fixed gain applied to its output.
 * Stepped knobs pick table entries; the voltage entry also sets both ends of the threshold range,
 * so a voltage change recomputes the threshold from its stored knob. The gain is not updated at
 * 1:1, which is why a ratio change runs the voltage step again.
 */
#include "Common/SupplySagFrame.h"

#include "Common/CompressorKnobLaws.h"

namespace
{
constexpr ParameterRow kSupplySagFrameKnobs[SupplySagFrame::Count] = {
    {nullptr, 0.003f, law::custom()}, {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()},
    {nullptr, 0.4f, law::custom()},   {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()},
};

// The voltage travels as its choice index x 0.001.
struct Supply
{
    const wchar_t* name;
    float inputGain;
    float thresholdTopDb;
    float thresholdBottomDb;
};
// Each step down in voltage adds 5 dB of gain (18V is 0 dB, 6V is 15 dB) and lowers both threshold
// ends by 10 dB.
constexpr Supply kSupplies[] = {
    {L"6V", 5.623413f, -30.0f, -45.0f},
    {L"9V", 3.1622777f, -20.0f, -35.0f},
    {L"12V", 1.7782794f, -10.0f, -25.0f},
    {L"18V", 1.0f, 0.0f, -15.0f},
};
constexpr float kSupplyStep = 0.001f;

// Each choice runs up to, but not including, the next step: 0.002 is below only the third edge and
// gives 2, the 12V row. Anything from 0.003 up gives 3, so the index stays inside the table.
int supplyOf(float x)
{
    for (int i = 0; i < 3; ++i)
        if (x < kSupplyStep * static_cast<float>(i + 1))
            return i;
    return 3;
}

// Attack and release share three steps: slow, mid, fast.
int speedOf(float x)
{
    return x < 0.3f ? 0 : (x < 0.8f ? 1 : 2);
}
constexpr float kSupplySagFrameAttackSeconds[] = {0.08f, 0.0401f, 0.0002f};
constexpr float kSupplySagFrameReleaseSeconds[] = {1.1f, 0.575f, 0.05f};
constexpr const wchar_t* kSpeedNames[] = {L"SLOW", L"MID", L"FAST"};

int ratioStepOf(float x)
{
    return x < 0.2f ? 0 : (x < 0.5f ? 1 : (x < 0.8f ? 2 : 3));
}
constexpr float kSupplySagFrameRatios[] = {1.0f, 2.0f, 4.0f, 8.0f};
constexpr const wchar_t* kRatioNames[] = {L"1:1", L"2:1", L"4:1", L"8:1"};
} // namespace

SupplySagFrame::SupplySagFrame() : CompressorFrame(kSupplySagFrameKnobs, Count, 1)
{
}

void SupplySagFrame::applyParameter(int index, float x)
{
    switch (index)
    {
    case Voltage: applyVoltage(); break;
    case Attack: loop.setAttackShare(compressorShare(kSupplySagFrameAttackSeconds[speedOf(x)])); break;
    case Release: loop.setReleaseShare(compressorShare(kSupplySagFrameReleaseSeconds[speedOf(x)])); break;
    case Ratio:
        // The ratio goes in first because applyVoltage() reads it back to decide whether the gain
        // may change.
        loop.setRatio(kSupplySagFrameRatios[ratioStepOf(x)]);
        applyVoltage();
        break;
    case Threshold: applyThreshold(); break;
    case OutputLevel: loop.setOutputTarget(outputLevelFor(x)); break;
    default: break;
    }
}

void SupplySagFrame::applyVoltage()
{
    const Supply& s = kSupplies[supplyOf(value(Voltage))];
    rangeTopDb = s.thresholdTopDb;
    rangeBottomDb = s.thresholdBottomDb;
    // At 1:1 the gain keeps whatever the last voltage set.
    if (loop.gainLaw().ratioValue() > 1.0f)
        input = s.inputGain;
    applyThreshold();
}

void SupplySagFrame::applyThreshold()
{
    // Knob 0 gives the top of the range and 1 the bottom: at 9V, 0.5 gives 0.5 x 15 - 35 = -27.5
    // dB.
    loop.setThreshold((1.0f - value(Threshold)) * (rangeTopDb - rangeBottomDb) + rangeBottomDb);
}

void SupplySagFrame::processChannel(float* in, float* out, int n)
{
    const float gain = input;
    for (int i = 0; i < n; ++i)
        out[i] = loop.process(in[i]) * gain;
    // An empty block keeps the previous reading.
    if (n > 0)
        compressing = loop.gainLaw().compressing() ? 1.0f : 0.0f;
}

float SupplySagFrame::meterReading(int)
{
    return compressing;
}

std::wstring SupplySagFrame::customText(int index, float stored)
{
    const float x = row(index).law.held(stored);
    switch (index)
    {
    // Stored values from 0.004 up name no voltage in the text, though supplyOf() still resolves
    // them to the 18V row for the sound.
    case Voltage: return x < 4.0f * kSupplyStep ? kSupplies[supplyOf(x)].name : L"??V";
    case Attack:
    case Release: return kSpeedNames[speedOf(x)];
    case Ratio: return kRatioNames[ratioStepOf(x)];
    default: return tenthsText(stored);
    }
}

std::wstring SupplySagFrame::getParameterText(int index, float value)
{
    return FxBase::getParameterText(index, value);
}
