/*
 * Two clippers run in series, each in its own oversampled stage, with the drive setting the gain
 * before, between and after them. Once per block the smoothed tone and drive are stepped, their
 * maps and formulas fill the shared section inputs and gain targets, and the sections are
 * redesigned. The audio is inverted and amplified, filtered, clipped, high-passed at 19 Hz,
 * clipped again with a shelf inside that stage, then shaped by the tone shelves and output bands.
 * The volume and a tone-dependent level gain come last.
 */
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
    {0.0f, {-4.75f, 290.0f}},  {0.25f, {-3.5f, 240.0f}}, {0.35f, {-2.2f, 190.0f}}, {0.5f, {-1.0f, 140.0f}},
    {0.65f, {-0.35f, 140.0f}}, {0.75f, {0.0f, 95.0f}},   {0.85f, {0.27f, 95.0f}},  {1.0f, {0.57f, 95.0f}},
};

constexpr float kJHSSuperBoltV2SwitchDb = 6.5f;

// The sections' inputs: the drive map's columns, then the settings the drive
// voicing and the tone maps give.
enum SuperBoltInput
{
    // The drive map takes slots 0 to 4, the three single settings take 5, 6 and 7, and the second
    // tone shelf takes 8 and 9. SbToneShelf2 is written as a number, so a new single setting
    // before it must move it. Slot 0 is the base gain, which no section reads.
    SbDriveMap = 0,
    SbShelf10kGain = 5,
    SbStageShelfGain,
    SbToneShelf1Gain,
    SbToneShelf2 = 8, // gain, Hz
};

enum SuperBoltCascade
{
    SbBeforeClipper,
    SbInsideSecondClipper,
    SbToneShelves,
    SbOutputBands,
};

// The two mapped drive shelves trade places as the drive rises: at 0.15 they are 11 at 1600 Hz and
// -4 at 12000 Hz, at 1.0 they are -0.2 at 1500 Hz and -7.5 at 10000 Hz.
constexpr SectionRow kJHSSuperBoltV2Sections[] = {
    {SbBeforeClipper, SectionKind::HighPass, {0.0f}, {24.0f}, {0.7f}},
    {SbBeforeClipper, SectionKind::LowShelf, {-20.0f}, {55.0f}, {2.3f}},
    {SbBeforeClipper, SectionKind::HighShelf, fromInput(SbDriveMap + 1), fromInput(SbDriveMap + 2), {2.3f}},
    {SbBeforeClipper, SectionKind::HighShelf, fromInput(SbDriveMap + 3), fromInput(SbDriveMap + 4), {2.3f}},
    // Designed for 5000 Hz at the base rate, it runs at twice the rate: 10 kHz there.
    {SbInsideSecondClipper,
     SectionKind::HighShelf,
     fromInput(SbStageShelfGain),
     {10000.0f / OversampledCurveStage::kFactor},
     {3.5f}},
    {SbToneShelves, SectionKind::HighShelf, fromInput(SbToneShelf2 + 0), fromInput(SbToneShelf2 + 1), {2.0f}},
    {SbToneShelves, SectionKind::HighShelf, fromInput(SbToneShelf1Gain), {2000.0f}, {4.0f}},
    {SbOutputBands, SectionKind::HighShelf, fromInput(SbShelf10kGain), {10000.0f}, {2.0f}},
    {SbOutputBands, SectionKind::Peak, {3.0f}, {120.0f}, {2.0f}},
    {SbOutputBands, SectionKind::Peak, {-4.0f}, {80.0f}, {4.0f}},
    {SbOutputBands, SectionKind::HighShelf, {2.0f}, {5000.0f}, {4.0f}},
    {SbOutputBands, SectionKind::HighShelf, {-2.0f}, {10000.0f}, {4.0f}},
};
} // namespace

// The values are in the order between, after, 10 kHz shelf and stage shelf. At d = 0.25 the lower
// half gives -6, -10, -23.5 and 0 dB.
FxJHSSuperBoltV2::StageVoicing FxJHSSuperBoltV2::stageVoicing(float d)
{
    if (d <= 0.5f)
        return {12.0f * d - 9.0f, -7.0f - 12.0f * d, -23.5f, 0.0f};
    // The upper half of the drive is stretched to 0..1: d = 0.75 gives f = 0.5, so the after gain
    // is -13.5 dB and the 10 kHz shelf is -30 dB. The halves meet at d = 0.5 on -3, -13, -23.5 and
    // 0 dB provided that taperGain(4, 0) is 0.
    const float f = 2.0f * (d - 0.5f);
    const float l = taperGain(4, f);
    return {12.0f * l - 3.0f, -13.0f - f, -13.0f * f - 23.5f, -5.0f * l};
}

// The clippers differ in their envelope weight w, 0.5 for the first and 0.2 for the second.
FxJHSSuperBoltV2::FxJHSSuperBoltV2()
    : MeasuredResponseFrame(kJHSSuperBoltV2Knobs, KnobCount), sections(kJHSSuperBoltV2Sections)
{
    clip.w = 0.5f;
    secondClip.w = 0.2f;
    start();
}

void FxJHSSuperBoltV2::prepareForRate()
{
    MeasuredResponseFrame::prepareForRate();
    // The second stage and clipper belong to this class, so they are prepared here. The
    // coefficient is copied after the base call so that it is the value clip.attack holds at the
    // new rate.
    secondStage.prepareForRate();
    secondClip.setCoefficient(clip.attack);
    highPass19.setHPF(19.0f);
    highPass60.setHPF(60.0f);
    dcBlocker.DCBlockSetFc(20.0f);
    updateDriveKnob();
    updateToneKnob();
    sections.designAll();
}

void FxJHSSuperBoltV2::applyParameter(int index, float x)
{
    switch (index)
    {
    case Drive: driveControl.target = measuredKnobResponse(x); break;
    case Tone: toneControl.target = measuredKnobResponse(x); break;
    case Volume: volume.setKnob(x); break;
    // Exactly 0.5 counts as off. The dB value is kept and joins the input gain in
    // updateDriveKnob().
    case GainSwitch: switchGain = x > 0.5f ? kJHSSuperBoltV2SwitchDb : 0.0f; break;
    default: break;
    }
}

void FxJHSSuperBoltV2::updateDriveKnob()
{
    const float d = driveControl.value;
    const auto m = readMap(kJHSSuperBoltV2DriveMap, d);
    // The three parts add in dB before conversion. At drive 0.5 that is 10.5 + 20 = 30.5 dB, or 37
    // dB with the switch on; at drive 0 the map's -92 leaves -72 dB.
    inputGain.target = measuredGain(m[0] + 20.0f + switchGain);
    sections.setInputs(SbDriveMap, m);
    // One voicing is computed from the same d as the map, then split: two values become gain
    // targets and two become section inputs.
    const StageVoicing v = stageVoicing(d);
    betweenGain.target = measuredGain(v.betweenDb);
    afterGain.target = measuredGain(v.afterDb);
    sections.setInput(SbShelf10kGain, v.shelf10kDb);
    sections.setInput(SbStageShelfGain, v.stageShelfDb);
}

// The level moves against the first tone shelf to even out the loudness: at t = 0.75 the shelf is
// 8 dB and the level -2 dB, while at t = 0 they are -12 dB and 2 dB.
void FxJHSSuperBoltV2::updateToneKnob()
{
    const float t = toneControl.value;
    const auto level = readMap(kToneLevelMap, t);
    const auto shelf2 = readMap(kToneShelf2Map, t);
    sections.setInput(SbToneShelf1Gain, level[0]);
    levelGain.target = measuredGain(level[1]);
    sections.setInputs(SbToneShelf2, shelf2);
}

void FxJHSSuperBoltV2::processChannel(float* in, float* out, int n)
{
    // Both updates write section inputs, so design() has to wait until the two are done.
    toneControl.step();
    updateToneKnob();
    driveControl.step();
    updateDriveKnob();
    sections.design();

    float* w = work();
    inputGain.apply(in, w, n, -1.0f); // the pedal inverts its input
    sections.run(SbBeforeClipper, w, n);
    stage.run(w, n, [this](float* x, int m) { clip.run(x, m); });
    // This high-pass sits ahead of the gain between the stages, so low-frequency drift from the
    // first clipper is reduced before it is amplified into the second.
    highPass19.HPF_Process(w, w, n);
    betweenGain.apply(w, w, n);
    // This stage is a separate object because both stages run within every block and each must
    // carry its own signal. The shelf stays inside the call because its design counts on the
    // doubled rate.
    secondStage.run(w, n, [this](float* x, int m) {
        secondClip.run(x, m);
        sections.run(SbInsideSecondClipper, x, m);
    });
    afterGain.apply(w, w, n);
    sections.run(SbToneShelves, w, n);
    highPass60.HPF_Process(w, w, n);
    sections.run(SbOutputBands, w, n);
    dcBlocker.DCBlockProcess(w, w, n);
    volume.process(w, w, n);
    // Everything before this works in place on the work buffer; the level gain is the step that
    // writes the output.
    levelGain.apply(w, out, n);
}

// GainSwitch falls to the default case, with the same strict 0.5 threshold as applyParameter().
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

// Each stage is paired with its own clipper here, as in processChannel(); swapping them would
// reset the wrong pair together.
void FxJHSSuperBoltV2::reset()
{
    clearBrokenStage(stage, clip);
    clearBrokenStage(secondStage, secondClip);
    clearBrokenStates(inputGain, betweenGain, afterGain, levelGain, sections, highPass19, highPass60, dcBlocker);
}
