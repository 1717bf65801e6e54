/*
 * Distorts a block with an equaliser whose settings come from two tables read at the knob
 * positions. Knobs set targets; each block moves the smoothed values one step, reads the tables at
 * them, stores the results in the section chain and designs it before any audio runs. The audio
 * then passes the drive equaliser, the oversampled clipper, a fixed shelf, a DC blocker, the tone
 * stack and the volume.
 */
#include "ORBA2/Distortion/FxJHSAngryCharlieV3.h"

#include "Common/Distortion/OversampledCurveStage.h"
#include "Core/ClearStates.h"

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

// The sections' inputs: the drive map's columns, and each tone knob's own columns of the tone map.
enum AngryCharlieInput
{
    // Each value is the first slot of a group: the drive map fills 0 to 4, bass 5 to 7, mid 8 to
    // 10, treble 11 and 12. A new column in one group must move the later groups, or they would
    // overwrite each other.
    AcDriveMap = 0,
    AcBassPeak = 5,     // gain, Hz, Q
    AcMidPeak = 8,      // gain, Hz, Q
    AcTrebleShelf = 11, // gain, Hz
};

enum AngryCharlieCascade
{
    AcBeforeClipper,
    AcInsideClipper,
    AcAfterClipper,
    AcToneStack,
};

constexpr SectionRow kJHSAngryCharlieV3Sections[] = {
    {AcBeforeClipper, SectionKind::HighPass, {0.0f}, {20.0f}, {0.7f}},
    {AcBeforeClipper, SectionKind::Peak, fromInput(AcDriveMap + 0), fromInput(AcDriveMap + 1),
     fromInput(AcDriveMap + 2)},
    {AcBeforeClipper, SectionKind::HighShelf, fromInput(AcDriveMap + 3), {4000.0f}, {1.7f}},
    {AcBeforeClipper, SectionKind::LowShelf, fromInput(AcDriveMap + 4), {70.0f}, {3.5f}},
    {AcBeforeClipper, SectionKind::Peak, {2.0f}, {4200.0f}, {1.0f}},
    // Designed for 5000 Hz at the base rate, it runs at twice the rate: 10 kHz there.
    {AcInsideClipper, SectionKind::HighShelf, {-28.0f}, {10000.0f / OversampledCurveStage::kFactor}, {1.8f}},
    {AcAfterClipper, SectionKind::HighShelf, {-2.0f}, {2500.0f}, {2.3f}},
    {AcToneStack, SectionKind::Peak, fromInput(AcBassPeak + 0), fromInput(AcBassPeak + 1), fromInput(AcBassPeak + 2)},
    {AcToneStack, SectionKind::Peak, fromInput(AcMidPeak + 0), fromInput(AcMidPeak + 1), fromInput(AcMidPeak + 2)},
    {AcToneStack, SectionKind::HighShelf, fromInput(AcTrebleShelf + 0), fromInput(AcTrebleShelf + 1), {2.0f}},
};
} // namespace

FxJHSAngryCharlieV3::FxJHSAngryCharlieV3()
    : MeasuredResponseFrame(kJHSAngryCharlieV3Knobs, KnobCount), sections(kJHSAngryCharlieV3Sections)
{
    clip.k = 11.2201834f;
    clip.gain = 0.0794328228f;
    start();
}

float FxJHSAngryCharlieV3::driveTaper(float d)
{
    // 1.8867925 is 1 / 0.53 and 2.1276596 is 1 / 0.47, so each branch works on its own 0 to 1
    // range. The branches meet at d = 0.53, where both give 0.53. Above it, d = 0.765 gives y =
    // 0.5, q = 0.703 and a result of 0.86.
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
    dcBlocker.DCBlockSetFc(20.0f);
    // The inputs have to be in place before designAll reads them.
    updateDriveKnob();
    updateToneKnob();
    sections.designAll();
}

void FxJHSAngryCharlieV3::applyParameter(int index, float x)
{
    switch (index)
    {
    // Only the drive is bent by a measured response before smoothing; driveTaper bends the
    // smoothed value again when the map is read.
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
    sections.setInputs(AcDriveMap, driveMapAt(driveTaper(driveControl.value)));
}

void FxJHSAngryCharlieV3::updateToneKnob()
{
    // One table serves three knobs: each reads all eight columns at its own position and uses only
    // its own. Bass at 0.5 takes -0.5 dB, 40 Hz and Q 0.38 from columns 0 to 2; treble at 1 takes
    // 13 dB and 4000 Hz from columns 6 and 7.
    const auto bass = readMap(kJHSAngryCharlieV3ToneMap, bassControl.value);
    const auto mid = readMap(kJHSAngryCharlieV3ToneMap, midControl.value);
    const auto treble = readMap(kJHSAngryCharlieV3ToneMap, trebleControl.value);
    for (int c = 0; c < 3; ++c)
    {
        sections.setInput(AcBassPeak + c, bass[static_cast<size_t>(c)]);
        sections.setInput(AcMidPeak + c, mid[static_cast<size_t>(3 + c)]);
    }
    sections.setInput(AcTrebleShelf + 0, treble[6]);
    sections.setInput(AcTrebleShelf + 1, treble[7]);
}

void FxJHSAngryCharlieV3::processChannel(float* in, float* out, int n)
{
    bassControl.step();
    midControl.step();
    trebleControl.step();
    updateToneKnob();
    driveControl.step();
    updateDriveKnob();
    sections.design();

    float* w = work();
    sections.run(AcBeforeClipper, in, w, n);
    stage.run(w, n, [this](float* x, int m) {
        clip.run(x, m);
        // Runs on the oversampled samples, so it cuts the clipper's highs before the return to the
        // base rate.
        sections.run(AcInsideClipper, x, m);
    });
    sections.run(AcAfterClipper, w, n);
    dcBlocker.DCBlockProcess(w, w, n);
    sections.run(AcToneStack, w, n);
    volume.process(w, out, n);
}

std::wstring FxJHSAngryCharlieV3::customText(int index, float x)
{
    // The entries follow the Knob order, and index must be a Knob value because it picks one
    // directly.
    static constexpr const wchar_t* kFormats[KnobCount] = {L"(AC)Drive %1.1f", L"(AC)Bass %1.1f", L"(AC)Mid %1.1f",
                                                           L"(AC)Treble %1.1f", L"(AC)Volume %1.1f"};
    return knobText(kFormats[index], x);
}

void FxJHSAngryCharlieV3::reset()
{
    // The smoothed controls need no clearing here, as they take only knob values.
    clearBrokenStage(stage, clip);
    clearBrokenStates(dcBlocker, sections);
}
