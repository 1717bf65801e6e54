#include "ORBA2/Distortion/FxJHSMorningGloryV4.h"

#include "Core/ClearStates.h"

namespace
{
constexpr ParameterRow kJHSMorningGloryV4Knobs[FxJHSMorningGloryV4::KnobCount] = {
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()},
    {nullptr, 0.0f, law::custom()}, {nullptr, 0.0f, law::custom()},
};

// d: 55 Hz shelf gain; shelf b gain, Hz; shelf c gain, Hz; 150 Hz peak gain.
constexpr MapRow<6> kDriveBands[] = {
    {0.0f, {-20.0f, 0.0f, 30.0f, 0.0f, 3000.0f, -0.5f}},    {0.15f, {-20.0f, 1.5f, 30.0f, 17.0f, 3000.0f, -0.5f}},
    {0.25f, {-20.0f, 2.5f, 30.0f, 21.0f, 2400.0f, -0.5f}},  {0.35f, {-20.0f, 4.0f, 30.0f, 23.5f, 2100.0f, -0.5f}},
    {0.5f, {-20.0f, 6.0f, 30.0f, 26.5f, 1800.0f, -0.5f}},   {0.65f, {-19.0f, 8.0f, 30.0f, 30.0f, 1600.0f, -0.5f}},
    {0.75f, {-19.0f, 10.0f, 30.0f, 30.0f, 1300.0f, -0.7f}}, {0.85f, {-19.0f, 16.0f, 40.0f, 28.0f, 1500.0f, -2.0f}},
    {1.0f, {-19.5f, 30.0f, 80.0f, 23.0f, 2000.0f, 0.0f}},
};

// d: E dB; Q2 dB; 60 Hz shelf gain; oversampled shelf gain.
constexpr MapRow<4> kDriveGains[] = {
    {0.0f, {12.0f, -7.5f, 0.0f, -10.0f}},  {0.25f, {12.0f, -10.5f, 0.0f, -10.0f}},
    {0.5f, {12.0f, -10.5f, 0.0f, -5.0f}},  {0.75f, {12.0f, -8.5f, -7.0f, -3.0f}},
    {0.88f, {12.0f, -8.5f, -9.0f, -2.0f}}, {1.0f, {6.0f, -8.5f, -11.0f, -1.0f}},
};

// v: 1000 Hz shelf gain; shelf t gain, Hz.
constexpr MapRow<3> kJHSMorningGloryV4ToneMap[] = {
    {0.0f, {-0.5f, -20.0f, 6600.0f}},   {0.15f, {-3.5f, -19.5f, 6500.0f}},  {0.25f, {-6.0f, -19.0f, 6500.0f}},
    {0.35f, {-8.0f, -19.0f, 6500.0f}},  {0.5f, {-10.5f, -19.0f, 6500.0f}},  {0.65f, {-13.3f, -19.0f, 6500.0f}},
    {0.75f, {-15.3f, -19.0f, 6500.0f}}, {0.85f, {-17.5f, -20.0f, 6500.0f}}, {1.0f, {-18.0f, -34.0f, 10500.0f}},
};

constexpr float kJHSMorningGloryV4SwitchDb = 9.0f;
} // namespace

FxJHSMorningGloryV4::FxJHSMorningGloryV4() : MeasuredResponseFrame(kJHSMorningGloryV4Knobs, KnobCount)
{
    clip.w = 0.1f;
    start();
}

std::array<float, 3> FxJHSMorningGloryV4::toneMapAt(float v)
{
    return readMap(kJHSMorningGloryV4ToneMap, v);
}

void FxJHSMorningGloryV4::prepareForRate()
{
    MeasuredResponseFrame::prepareForRate();
    shelf250.setHS(2.0f, 250.0f, 4.0f);
    shelf6000.setHS(-2.0f, 6000.0f, 4.0f);
    shelf80.setLS(-4.0f, 80.0f, 4.0f);
    highPass20.setHP(0.0f, 20.0f, 0.7f);
    broadShelf.setHS(-5.95f, 20.0f, 2.5f);
    highPass6.setHPF(6.5f);
    shelf8000.setHS(5.0f, 8000.0f, 3.0f);
    peak12500.setPK(-4.0f, 12500.0f, 2.0f);
    dcBlocker.DCBlockSetFc(20.0f);
    updateDriveKnob();
    updateToneKnob();
}

void FxJHSMorningGloryV4::applyParameter(int index, float x)
{
    switch (index)
    {
        case Drive: driveControl.target = measuredKnobResponse(x); break;
        case Tone: toneControl.target = 1.0f - x; break; // the knob is inverted
        case Volume: volume.setKnob(x); break;
        case GainSwitch: switchGain = x > 0.5f ? kJHSMorningGloryV4SwitchDb : 0.0f; break;
        default: break; // the fifth knob is only stored
    }
}

void FxJHSMorningGloryV4::updateDriveKnob()
{
    const float d = driveControl.value;
    const auto bands = readMap(kDriveBands, d);
    shelf55.setLS(bands[0], 55.0f, 2.3f);
    shelfB.setHS(bands[1], bands[2], 2.0f);
    shelfC.setHS(bands[3], bands[4], 1.5f);
    peak150.setPK(bands[5], 150.0f, 0.7f);
    const auto gains = readMap(kDriveGains, d);
    inputGain.target = measuredGain(gains[0] + switchGain);
    afterGain.target = measuredGain(gains[1]);
    shelf60.setLS(gains[2], 60.0f, 3.5f);
    // Designed for 5000 Hz at the base rate, it runs at twice the rate: 10 kHz there.
    oversampledShelf.setHS(gains[3], 10000.0f / OversampledCurveStage::kFactor, 2.0f);
}

void FxJHSMorningGloryV4::updateToneKnob()
{
    const auto m = toneMapAt(toneControl.value);
    shelf1000.setHS(m[0], 1000.0f, 2.0f);
    shelfT.setHS(m[1], m[2], 2.0f);
}

void FxJHSMorningGloryV4::processChannel(float* in, float* out, int n)
{
    toneControl.step();
    updateToneKnob();
    driveControl.step();
    updateDriveKnob();

    float* w = work();
    inputGain.apply(in, w, n, -1.0f); // the pedal inverts its input
    FiltBiquad* before[8] = {&shelf250, &shelf6000, &shelf80, &highPass20, &shelf55, &shelfB, &shelfC, &peak150};
    FiltBiquad::processCascade(before, 8, w, w, n);
    stage.run(w, n, [this](float* x, int m) {
        clip.run(x, m);
        oversampledShelf.process(x, x, m);
    });
    afterGain.apply(w, w, n);
    dcBlocker.DCBlockProcess(w, w, n);
    FiltBiquad* tone[3] = {&broadShelf, &shelf1000, &shelfT};
    FiltBiquad::processCascade(tone, 3, w, w, n);
    highPass6.HPF_Process(w, w, n);
    FiltBiquad* bands[3] = {&shelf60, &shelf8000, &peak12500};
    FiltBiquad::processCascade(bands, 3, w, w, n);
    volume.process(w, out, n);
}

std::wstring FxJHSMorningGloryV4::customText(int index, float x)
{
    switch (index)
    {
        case Drive: return knobText(L"(MG)Drive %1.1f", x);
        case Tone: return knobText(L"(MG)Tone %1.1f", x);
        case Volume: return knobText(L"(MG)Volume %1.1f", x);
        case GainSwitch: return x > 0.5f ? L"(MG)Gain ON" : L"(MG)Gain OFF";
        default: return L"useless";
    }
}

void FxJHSMorningGloryV4::reset()
{
    clearBrokenStage(stage, clip);
    clearBrokenStates(inputGain, afterGain, shelf250, shelf6000, shelf80, highPass20, shelf55, shelfB, shelfC,
                      peak150, oversampledShelf, broadShelf, shelf1000, shelfT, shelf60, shelf8000, peak12500,
                      highPass6, dcBlocker);
}
