#include "ORBA2/Distortion/FxJHSAngryCharlieV3.h"

#include "Core/ClearStates.h"
#include "Fx/Distortion/OversampledCurveStage.h"

namespace
{
constexpr ParameterRow kJHSAngryCharlieV3Knobs[FxJHSAngryCharlieV3::KnobCount] = {
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()},
};

// t: drive peak gain, Hz, Q; 4000 Hz shelf gain; 70 Hz shelf gain.
constexpr MapRow<5> kJHSAngryCharlieV3DriveMap[] = {
    {0.0f, {0.0f, 1000.0f, 0.14f, -18.0f, 0.0f}},  {0.15f, {21.0f, 1000.0f, 0.14f, 1.0f, -0.5f}},
    {0.25f, {26.0f, 1000.0f, 0.1f, 1.0f, -1.0f}},  {0.5f, {35.0f, 1000.0f, 0.065f, 1.0f, -2.0f}},
    {0.65f, {40.0f, 1050.0f, 0.05f, 1.0f, -3.0f}}, {0.75f, {43.0f, 1050.0f, 0.04f, 1.0f, -4.0f}},
    {0.9f, {49.5f, 1080.0f, 0.03f, 1.0f, -6.0f}},  {1.0f, {56.0f, 1100.0f, 0.02f, 1.0f, -13.0f}},
};

// value: bass peak gain, Hz, Q; mid peak gain, Hz, Q; treble shelf gain, Hz.
constexpr MapRow<8> kJHSAngryCharlieV3ToneMap[] = {
    {0.0f, {-13.0f, 30.0f, 0.3f, -13.0f, 620.0f, 0.3f, -13.0f, 4000.0f}},
    {0.25f, {-6.5f, 30.0f, 0.3f, -5.5f, 620.0f, 0.23f, -3.0f, 1500.0f}},
    {0.5f, {-0.5f, 40.0f, 0.38f, 0.0f, 620.0f, 0.23f, 0.0f, 1500.0f}},
    {0.75f, {5.0f, 40.0f, 0.38f, 5.5f, 620.0f, 0.23f, 3.0f, 1500.0f}},
    {1.0f, {11.0f, 40.0f, 0.38f, 13.0f, 700.0f, 0.3f, 13.0f, 4000.0f}},
};
} // namespace

FxJHSAngryCharlieV3::FxJHSAngryCharlieV3() : MeasuredResponseFrame(kJHSAngryCharlieV3Knobs, KnobCount)
{
    clip.k = 11.2201834f;
    clip.gain = 0.0794328228f;
    start();
}

float FxJHSAngryCharlieV3::driveTaper(float d)
{
    if (d <= 0.53f)
        return 0.53f * audioTaper(1.8867925f * d);
    const float y = 2.1276596f * (d - 0.53f);
    const float q = 2.11527061f * y - 1.83435988f * y * y + 0.941062808f * y * y * y - 0.221074507f * y * y * y * y;
    return 0.53f + 0.47000003f * q;
}

std::array<float, 5> FxJHSAngryCharlieV3::driveMapAt(float t)
{
    return readMap(kJHSAngryCharlieV3DriveMap, t);
}

void FxJHSAngryCharlieV3::prepareForRate()
{
    MeasuredResponseFrame::prepareForRate();
    highPass.setHP(0.0f, 20.0f, 0.7f);
    peak4200.setPK(2.0f, 4200.0f, 1.0f);
    // Designed for 5000 Hz at the base rate, it runs at twice the rate: 10 kHz there.
    oversampledShelf.setHS(-28.0f, 10000.0f / OversampledCurveStage::kFactor, 1.8f);
    shelf2500.setHS(-2.0f, 2500.0f, 2.3f);
    dcBlocker.DCBlockSetFc(20.0f);
    updateDriveKnob();
    updateToneKnob();
}

void FxJHSAngryCharlieV3::applyParameter(int index, float x)
{
    switch (index)
    {
        case Drive: driveControl.target = measuredKnobResponse(x); break;
        case Bass: bassControl.target = x; break;
        case Mid: midControl.target = x; break;
        case Treble: trebleControl.target = x; break;
        case Volume: volume.setKnob(x); break;
        default: break;
    }
}

void FxJHSAngryCharlieV3::updateDriveKnob()
{
    const auto m = driveMapAt(driveTaper(driveControl.value));
    drivePeak.setPK(m[0], m[1], m[2]);
    shelf4000.setHS(m[3], 4000.0f, 1.7f);
    shelf70.setLS(m[4], 70.0f, 3.5f);
}

void FxJHSAngryCharlieV3::updateToneKnob()
{
    const auto bass = readMap(kJHSAngryCharlieV3ToneMap, bassControl.value);
    const auto mid = readMap(kJHSAngryCharlieV3ToneMap, midControl.value);
    const auto treble = readMap(kJHSAngryCharlieV3ToneMap, trebleControl.value);
    bassPeak.setPK(bass[0], bass[1], bass[2]);
    midPeak.setPK(mid[3], mid[4], mid[5]);
    trebleShelf.setHS(treble[6], treble[7], 2.0f);
}

void FxJHSAngryCharlieV3::processChannel(float* in, float* out, int n)
{
    bassControl.step();
    midControl.step();
    trebleControl.step();
    updateToneKnob();
    driveControl.step();
    updateDriveKnob();

    float* w = work();
    FiltBiquad* before[5] = {&highPass, &drivePeak, &shelf4000, &shelf70, &peak4200};
    FiltBiquad::processCascade(before, 5, in, w, n);
    stage.run(w, n, [this](float* x, int m) {
        clip.run(x, m);
        oversampledShelf.process(x, x, m);
    });
    shelf2500.process(w, w, n);
    dcBlocker.DCBlockProcess(w, w, n);
    FiltBiquad* after[3] = {&bassPeak, &midPeak, &trebleShelf};
    FiltBiquad::processCascade(after, 3, w, w, n);
    volume.process(w, out, n);
}

std::wstring FxJHSAngryCharlieV3::customText(int index, float x)
{
    static constexpr const wchar_t* kFormats[KnobCount] = {L"(AC)Drive %1.1f", L"(AC)Bass %1.1f", L"(AC)Mid %1.1f",
                                                           L"(AC)Treble %1.1f", L"(AC)Volume %1.1f"};
    return knobText(kFormats[index], x);
}

void FxJHSAngryCharlieV3::reset()
{
    clearBrokenStage(stage, clip);
    clearBrokenStates(dcBlocker, highPass, drivePeak, shelf4000, shelf70, peak4200, oversampledShelf, shelf2500,
                      bassPeak, midPeak, trebleShelf);
}
