/*
 * Each block moves the smoothed drive and tone one step, reads the measured maps at those values
 * and redesigns the filter sections before any audio runs. The signal then goes through input
 * gain, a DC blocker, the sections ahead of the clipper, the clipper, the sections after it, a
 * second DC blocker and the volume. Last, it is blended with the untouched input and inverted.
 * Knob changes mostly set targets that the next blocks approach; the proof switch writes the
 * clipper's gain and offset directly.
 */
#include "ORBA2/Distortion/FxJHSMoonShineV2.h"

#include "Core/ClearStates.h"

namespace
{
constexpr ParameterRow kJHSMoonShineV2Knobs[FxJHSMoonShineV2::KnobCount] = {
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()}, {nullptr, 1.0f, law::custom()},
    {nullptr, 0.0f, law::custom()}, {nullptr, 1.0f, law::custom()},
};

// d: input gain dB; low shelf gain, Hz, third; high shelf gain, Hz, third.
constexpr MapRow<7> kJHSMoonShineV2DriveMap[] = {
    {0.0f, {0.0f, -24.0f, 110.0f, 2.0f, 0.0f, 10000.0f, 2.0f}},
    {0.15f, {18.0f, -44.0f, 50.0f, 2.3f, -1.0f, 10000.0f, 2.0f}},
    {0.25f, {22.0f, -44.0f, 50.0f, 2.3f, -2.5f, 10000.0f, 2.0f}},
    {0.5f, {27.8f, -44.0f, 50.0f, 2.3f, -7.0f, 10000.0f, 2.0f}},
    {0.65f, {30.0f, -44.0f, 50.0f, 2.3f, -9.0f, 10000.0f, 2.0f}},
    {0.75f, {31.0f, -44.0f, 50.0f, 2.3f, -10.0f, 10000.0f, 2.0f}},
    {0.9f, {32.8f, -44.0f, 50.0f, 2.3f, -10.0f, 8000.0f, 2.2f}},
    {1.0f, {33.8f, -44.0f, 50.0f, 2.3f, -11.0f, 7700.0f, 2.2f}},
};

// t: shelf 1 gain, Hz; shelf 2 gain; peak gain, Hz.
constexpr MapRow<5> kJHSMoonShineV2ToneMap[] = {
    {0.0f, {-31.0f, 4000.0f, 2.5f, -6.0f, 1600.0f}}, {0.15f, {-29.0f, 4000.0f, 2.5f, -3.0f, 900.0f}},
    {0.25f, {-29.0f, 4000.0f, 2.5f, -2.0f, 800.0f}}, {0.5f, {-28.0f, 4000.0f, 2.5f, -0.5f, 600.0f}},
    {0.65f, {-28.0f, 4000.0f, 3.5f, 0.0f, 600.0f}},  {0.75f, {-26.0f, 4000.0f, 3.5f, 0.0f, 600.0f}},
    {0.9f, {-25.0f, 4600.0f, 5.0f, 0.0f, 600.0f}},   {1.0f, {-18.0f, 6000.0f, 5.0f, 0.0f, 600.0f}},
};

// With proof on, a processed sample of 0.5 and an input of 0.1 mix to 0.8832 * 0.5 + 0.428 * 0.1 =
// 0.4844, before the wet and clean gains apply.
constexpr float kProofWet = 0.8832f;
constexpr float kProofDry = 0.428f;

// The sections' inputs: the columns of the maps above.
enum MoonShineInput
{
    // The drive map fills slots 0 to 6, so the tone map starts at 7 and ends at 11. A column added
    // to the drive map must move MsToneMap too. Slot 0 holds the input gain in dB, which no
    // section reads.
    MsDriveMap = 0,
    MsToneMap = 7,
};

enum MoonShineCascade
{
    MsBeforeClipper,
    MsAfterClipper,
};

// Braced numbers are fixed and fromInput() names a slot filled from the maps. At drive 0.5 the low
// shelf gets gain -44 at 50 Hz and the high shelf gets -7 at 10000 Hz.
constexpr SectionRow kJHSMoonShineV2Sections[] = {
    {MsBeforeClipper, SectionKind::HighPass, {0.0f}, {20.0f}, {0.7f}},
    {MsBeforeClipper, SectionKind::LowShelf, fromInput(MsDriveMap + 1), fromInput(MsDriveMap + 2),
     fromInput(MsDriveMap + 3)},
    {MsBeforeClipper, SectionKind::HighShelf, fromInput(MsDriveMap + 4), fromInput(MsDriveMap + 5),
     fromInput(MsDriveMap + 6)},
    {MsAfterClipper, SectionKind::HighShelf, fromInput(MsToneMap + 0), fromInput(MsToneMap + 1), {2.0f}},
    {MsAfterClipper, SectionKind::HighShelf, fromInput(MsToneMap + 2), {1000.0f}, {1.5f}},
    {MsAfterClipper, SectionKind::Peak, fromInput(MsToneMap + 3), fromInput(MsToneMap + 4), {0.35f}},
};
} // namespace

// Only k and w are fixed here; the clipper's gain and offset b follow the proof switch in
// applyParameter().
FxJHSMoonShineV2::FxJHSMoonShineV2()
    : MeasuredResponseFrame(kJHSMoonShineV2Knobs, KnobCount), sections(kJHSMoonShineV2Sections)
{
    clip.k = 10.0f;
    clip.w = -0.1f;
    start();
}

// Both maps are read before designAll(), so that the first design has its inputs in place.
void FxJHSMoonShineV2::prepareForRate()
{
    MeasuredResponseFrame::prepareForRate();
    dcIn.DCBlockSetFc(20.0f);
    dcOut.DCBlockSetFc(20.0f);
    updateDriveKnob();
    updateToneKnob();
    sections.designAll();
}

void FxJHSMoonShineV2::applyParameter(int index, float x)
{
    switch (index)
    {
    case Drive: driveControl.target = measuredKnobResponse(x); break;
    case Tone: toneControl.target = audioTaper(x); break;
    case Volume: volume.setKnob(x); break;
    case Clean:
    {
        // One reading y drives both gains, so the wet and clean levels move together: where
        // audioTaper(y) gives 0.3, the wet target is 0.7.
        const float y = measuredKnobResponse(x);
        wet.target = 1.0f - audioTaper(y);
        clean.target = taperGain(5, y);
        break;
    }
    // The switch acts at once, without smoothing. Its gain of 0.0794328 is about half of
    // 0.15848932, or 6 dB lower.
    case Proof:
        proof = x >= 0.5f;
        clip.gain = proof ? 0.0794328f : 0.15848932f;
        clip.b = proof ? 0.2f : 0.0f; // b = -p
        break;
    default: break;
    }
}

// The first column becomes the input gain, 27.8 dB at drive 0.5; the whole row is still passed on
// so that the slots keep the map's column order.
void FxJHSMoonShineV2::updateDriveKnob()
{
    const auto m = readMap(kJHSMoonShineV2DriveMap, driveControl.value);
    inputGain.target = measuredGain(m[0]);
    sections.setInputs(MsDriveMap, m);
}

void FxJHSMoonShineV2::updateToneKnob()
{
    sections.setInputs(MsToneMap, readMap(kJHSMoonShineV2ToneMap, toneControl.value));
}

void FxJHSMoonShineV2::processChannel(float* in, float* out, int n)
{
    // Each control steps before its map is read, and design() comes after both updates; run
    // earlier, the sections would work from the previous block's settings.
    toneControl.step();
    updateToneKnob();
    driveControl.step();
    updateDriveKnob();
    sections.design();

    // The work buffer keeps the input intact, because the proof mix and the clean blend read in[]
    // again at the end.
    float* w = work();
    inputGain.apply(in, w, n);
    dcIn.DCBlockProcess(w, w, n);
    sections.run(MsBeforeClipper, w, n);
    stage.run(w, n, [this](float* x, int m) { clip.run(x, m); });
    sections.run(MsAfterClipper, w, n);
    dcOut.DCBlockProcess(w, w, n);
    volume.process(w, w, n);
    // This mix follows the volume, so the volume knob does not scale the dry part, but the wet
    // gain below scales both parts.
    if (proof)
        for (int i = 0; i < n; ++i)
            w[i] = kProofWet * w[i] + kProofDry * in[i];
    // The pedal inverts its output.
    for (int i = 0; i < n; ++i)
    {
        // Both gains advance with each next(), so each must be called exactly once per sample,
        // even when its share is zero.
        const float blended = wet.next() * w[i] + clean.next() * in[i];
        out[i] = 0.0f - blended;
    }
}

// The default case serves Proof and uses the same 0.5 threshold as applyParameter(), so the text
// matches the state.
std::wstring FxJHSMoonShineV2::customText(int index, float x)
{
    switch (index)
    {
    case Drive: return knobText(L"(MS)Drive %1.1f", x);
    case Tone: return knobText(L"(MS)Tone %1.1f", x);
    case Volume: return knobText(L"(MS)Volume %1.1f", x);
    case Clean: return knobText(L"(MS)Clean %1.1f", x);
    default: return x >= 0.5f ? L"(MS)Proof -" : L"(MS)Proof +";
    }
}

// The clipper is handed over together with the stage that runs it; the smoothed drive and tone
// positions are not part of this reset.
void FxJHSMoonShineV2::reset()
{
    clearBrokenStage(stage, clip);
    clearBrokenStates(inputGain, wet, clean, dcIn, dcOut, sections);
}
