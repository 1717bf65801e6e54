#include "ORBA2/Distortion/FxJHSSuperBoltV2.h"

#include "Core/ClearStates.h"
#include "Tables/Taper.h"

namespace
{
constexpr ParameterRow kJHSSuperBoltV2Knobs[FxJHSSuperBoltV2::KnobCount] = {
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.0f, law::custom()},
};

// d: base gain B dB; drive shelf 1 gain, Hz; drive shelf 2 gain, Hz.
constexpr MapRow<5> kJHSSuperBoltV2DriveMap[] = {
    {0.0f, {-92.0f, 11.0f, 1600.0f, -4.0f, 12000.0f}}, {0.15f, {0.0f, 11.0f, 1600.0f, -4.0f, 12000.0f}},
    {0.25f, {4.5f, 8.5f, 1500.0f, -5.5f, 12000.0f}},   {0.35f, {7.5f, 6.5f, 1500.0f, -5.5f, 11000.0f}},
    {0.5f, {10.5f, 4.3f, 1500.0f, -6.5f, 11000.0f}},   {0.65f, {13.0f, 2.1f, 1500.0f, -7.0f, 11000.0f}},
    {0.75f, {14.2f, 1.0f, 1500.0f, -7.0f, 11000.0f}},  {0.85f, {15.5f, 0.0f, 1500.0f, -6.8f, 10200.0f}},
    {1.0f, {16.8f, -0.2f, 1500.0f, -7.5f, 10000.0f}},
};

// t: tone shelf 1 gain; output level L dB.
constexpr MapRow<2> kToneLevelMap[] = {
    {0.0f, {-12.0f, 2.0f}}, {0.25f, {-3.0f, 1.5f}}, {0.38f, {-1.5f, 1.0f}}, {0.5f, {0.0f, 0.0f}},
    {0.63f, {7.0f, -1.5f}}, {0.75f, {8.0f, -2.0f}}, {1.0f, {9.0f, -3.0f}},
};

// t: tone shelf 2 gain, Hz (below 0.25 its measured map read at 0.2 + 0.2 t).
constexpr MapRow<2> kToneShelf2Map[] = {
    {0.0f, {-4.75f, 290.0f}}, {0.25f, {-3.5f, 240.0f}}, {0.35f, {-2.2f, 190.0f}}, {0.5f, {-1.0f, 140.0f}},
    {0.65f, {-0.35f, 140.0f}}, {0.75f, {0.0f, 95.0f}},  {0.85f, {0.27f, 95.0f}},  {1.0f, {0.57f, 95.0f}},
};

constexpr float kJHSSuperBoltV2SwitchDb = 6.5f;
} // namespace

FxJHSSuperBoltV2::StageVoicing FxJHSSuperBoltV2::stageVoicing(float d)
{
    if (d <= 0.5f)
        return {12.0f * d - 9.0f, -7.0f - 12.0f * d, -23.5f, 0.0f};
    const float f = 2.0f * (d - 0.5f);
    const float l = taperGain(4, f);
    return {12.0f * l - 3.0f, -13.0f - f, -13.0f * f - 23.5f, -5.0f * l};
}

FxJHSSuperBoltV2::FxJHSSuperBoltV2() : MeasuredResponseFrame(kJHSSuperBoltV2Knobs, KnobCount)
{
    clip.w = 0.5f;
    secondClip.w = 0.2f;
    start();
}

void FxJHSSuperBoltV2::prepareForRate()
{
    MeasuredResponseFrame::prepareForRate();
    secondStage.prepareForRate();
    secondClip.setCoefficient(clip.attack);
    highPass24.setHP(0.0f, 24.0f, 0.7f);
    lowShelf55.setLS(-20.0f, 55.0f, 2.3f);
    highPass19.setHPF(19.0f);
    highPass60.setHPF(60.0f);
    peak120.setPK(3.0f, 120.0f, 2.0f);
    peak80.setPK(-4.0f, 80.0f, 4.0f);
    shelf5000.setHS(2.0f, 5000.0f, 4.0f);
    shelf10000.setHS(-2.0f, 10000.0f, 4.0f);
    dcBlocker.DCBlockSetFc(20.0f);
    updateDriveKnob();
    updateToneKnob();
}

void FxJHSSuperBoltV2::applyParameter(int index, float x)
{
    switch (index)
    {
        case Drive: driveControl.target = measuredKnobResponse(x); break;
        case Tone: toneControl.target = measuredKnobResponse(x); break;
        case Volume: volume.setKnob(x); break;
        case GainSwitch: switchGain = x > 0.5f ? kJHSSuperBoltV2SwitchDb : 0.0f; break;
        default: break;
    }
}

void FxJHSSuperBoltV2::updateDriveKnob()
{
    const float d = driveControl.value;
    const auto m = readMap(kJHSSuperBoltV2DriveMap, d);
    inputGain.target = measuredGain(m[0] + 20.0f + switchGain);
    driveShelf1.setHS(m[1], m[2], 2.3f);
    driveShelf2.setHS(m[3], m[4], 2.3f);
    const StageVoicing v = stageVoicing(d);
    betweenGain.target = measuredGain(v.betweenDb);
    afterGain.target = measuredGain(v.afterDb);
    shelf10k.setHS(v.shelf10kDb, 10000.0f, 2.0f);
    // Designed for 5000 Hz at the base rate, it runs at twice the rate: 10 kHz there.
    stageShelf.setHS(v.stageShelfDb, 10000.0f / OversampledCurveStage::kFactor, 3.5f);
}

void FxJHSSuperBoltV2::updateToneKnob()
{
    const float t = toneControl.value;
    const auto level = readMap(kToneLevelMap, t);
    const auto shelf2 = readMap(kToneShelf2Map, t);
    toneShelf1.setHS(level[0], 2000.0f, 4.0f);
    levelGain.target = measuredGain(level[1]);
    toneShelf2.setHS(shelf2[0], shelf2[1], 2.0f);
}

void FxJHSSuperBoltV2::processChannel(float* in, float* out, int n)
{
    toneControl.step();
    updateToneKnob();
    driveControl.step();
    updateDriveKnob();

    float* w = work();
    inputGain.apply(in, w, n, -1.0f); // the pedal inverts its input
    FiltBiquad* drive[4] = {&highPass24, &lowShelf55, &driveShelf1, &driveShelf2};
    FiltBiquad::processCascade(drive, 4, w, w, n);
    stage.run(w, n, [this](float* x, int m) { clip.run(x, m); });
    highPass19.HPF_Process(w, w, n);
    betweenGain.apply(w, w, n);
    secondStage.run(w, n, [this](float* x, int m) {
        secondClip.run(x, m);
        stageShelf.process(x, x, m);
    });
    afterGain.apply(w, w, n);
    FiltBiquad* tone[2] = {&toneShelf2, &toneShelf1};
    FiltBiquad::processCascade(tone, 2, w, w, n);
    highPass60.HPF_Process(w, w, n);
    FiltBiquad* bands[5] = {&shelf10k, &peak120, &peak80, &shelf5000, &shelf10000};
    FiltBiquad::processCascade(bands, 5, w, w, n);
    dcBlocker.DCBlockProcess(w, w, n);
    volume.process(w, w, n);
    levelGain.apply(w, out, n);
}

std::wstring FxJHSSuperBoltV2::customText(int index, float x)
{
    switch (index)
    {
        case Drive: return knobText(L"(SB)Drive %1.1f", x);
        case Tone: return knobText(L"(SB)Tone %1.1f", x);
        case Volume: return knobText(L"(SB)Volume %1.1f", x);
        default: return x > 0.5f ? L"(SB)Gain ON" : L"(SB)Gain OFF";
    }
}

void FxJHSSuperBoltV2::reset()
{
    clearBrokenStage(stage, clip);
    clearBrokenStage(secondStage, secondClip);
    clearBrokenStates(inputGain, betweenGain, afterGain, levelGain, highPass24, lowShelf55,
                      driveShelf1, driveShelf2, stageShelf, toneShelf1, toneShelf2, shelf10k, peak120, peak80,
                      shelf5000, shelf10000, highPass19, highPass60, dcBlocker);
}
