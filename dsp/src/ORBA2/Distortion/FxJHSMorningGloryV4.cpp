/*
 * The smoothed drive and tone are turned into gains and filter settings once per block, and the
 * audio then runs through a single clipper. The input is inverted and amplified, shaped by
 * drive-dependent bands, and clipped at twice the rate with a shelf inside the same stage. A
 * second gain, a DC blocker, the tone shelves, a 6.5 Hz high-pass and the output bands follow,
 * with the volume last. The filter sections share one list of inputs, which the two update methods
 * fill and which must be complete before the sections are designed.
 */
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
    {0.0f, {12.0f, -7.5f, 0.0f, -10.0f}},  {0.25f, {12.0f, -10.5f, 0.0f, -10.0f}}, {0.5f, {12.0f, -10.5f, 0.0f, -5.0f}},
    {0.75f, {12.0f, -8.5f, -7.0f, -3.0f}}, {0.88f, {12.0f, -8.5f, -9.0f, -2.0f}},  {1.0f, {6.0f, -8.5f, -11.0f, -1.0f}},
};

// v: 1000 Hz shelf gain; shelf t gain, Hz.
constexpr MapRow<3> kJHSMorningGloryV4ToneMap[] = {
    {0.0f, {-0.5f, -20.0f, 6600.0f}},   {0.15f, {-3.5f, -19.5f, 6500.0f}},  {0.25f, {-6.0f, -19.0f, 6500.0f}},
    {0.35f, {-8.0f, -19.0f, 6500.0f}},  {0.5f, {-10.5f, -19.0f, 6500.0f}},  {0.65f, {-13.3f, -19.0f, 6500.0f}},
    {0.75f, {-15.3f, -19.0f, 6500.0f}}, {0.85f, {-17.5f, -20.0f, 6500.0f}}, {1.0f, {-18.0f, -34.0f, 10500.0f}},
};

constexpr float kJHSMorningGloryV4SwitchDb = 9.0f;

// The sections' inputs: the columns of the maps above.
enum MorningGloryInput
{
    // The slots follow the map widths: six columns at 0 to 5, four at 6 to 9 and three at 10 to
    // 12. Widening a map means moving every start after it. Slots 6 and 7 hold the E and Q2
    // levels, which set gains in updateDriveKnob() and are read by no section.
    MgDriveBands = 0,
    MgDriveGains = 6,
    MgToneMap = 10,
};

// Each value names a group of sections that processChannel() runs at its own point in the path, so
// a row's group decides where it acts.
enum MorningGloryCascade
{
    MgBeforeClipper,
    MgInsideClipper,
    MgToneShelves,
    MgOutputBands,
};

// At drive 0.5 the mapped rows before the clipper become a low shelf of -20 at 55 Hz, high shelves
// of 6 at 30 Hz and 26.5 at 1800 Hz, and a peak of -0.5 at 150 Hz.
constexpr SectionRow kJHSMorningGloryV4Sections[] = {
    {MgBeforeClipper, SectionKind::HighShelf, {2.0f}, {250.0f}, {4.0f}},
    {MgBeforeClipper, SectionKind::HighShelf, {-2.0f}, {6000.0f}, {4.0f}},
    {MgBeforeClipper, SectionKind::LowShelf, {-4.0f}, {80.0f}, {4.0f}},
    {MgBeforeClipper, SectionKind::HighPass, {0.0f}, {20.0f}, {0.7f}},
    {MgBeforeClipper, SectionKind::LowShelf, fromInput(MgDriveBands + 0), {55.0f}, {2.3f}},
    {MgBeforeClipper, SectionKind::HighShelf, fromInput(MgDriveBands + 1), fromInput(MgDriveBands + 2), {2.0f}},
    {MgBeforeClipper, SectionKind::HighShelf, fromInput(MgDriveBands + 3), fromInput(MgDriveBands + 4), {1.5f}},
    {MgBeforeClipper, SectionKind::Peak, fromInput(MgDriveBands + 5), {150.0f}, {0.7f}},
    // Designed for 5000 Hz at the base rate, it runs at twice the rate: 10 kHz there.
    {MgInsideClipper,
     SectionKind::HighShelf,
     fromInput(MgDriveGains + 3),
     {10000.0f / OversampledCurveStage::kFactor},
     {2.0f}},
    {MgToneShelves, SectionKind::HighShelf, {-5.95f}, {20.0f}, {2.5f}},
    {MgToneShelves, SectionKind::HighShelf, fromInput(MgToneMap + 0), {1000.0f}, {2.0f}},
    {MgToneShelves, SectionKind::HighShelf, fromInput(MgToneMap + 1), fromInput(MgToneMap + 2), {2.0f}},
    {MgOutputBands, SectionKind::LowShelf, fromInput(MgDriveGains + 2), {60.0f}, {3.5f}},
    {MgOutputBands, SectionKind::HighShelf, {5.0f}, {8000.0f}, {3.0f}},
    {MgOutputBands, SectionKind::Peak, {-4.0f}, {12500.0f}, {2.0f}},
};
} // namespace

FxJHSMorningGloryV4::FxJHSMorningGloryV4()
    : MeasuredResponseFrame(kJHSMorningGloryV4Knobs, KnobCount), sections(kJHSMorningGloryV4Sections)
{
    clip.w = 0.1f;
    start();
}

// It needs no instance, and updateToneKnob() reads through it too, so a caller sees the same
// numbers the filters get. At v = 0.5 it gives -10.5, -19 and 6500.
std::array<float, 3> FxJHSMorningGloryV4::toneMapAt(float v)
{
    return readMap(kJHSMorningGloryV4ToneMap, v);
}

// The update methods fill all thirteen section inputs from the current smoothed values, so they
// must come before designAll().
void FxJHSMorningGloryV4::prepareForRate()
{
    MeasuredResponseFrame::prepareForRate();
    highPass6.setHPF(6.5f);
    dcBlocker.DCBlockSetFc(20.0f);
    updateDriveKnob();
    updateToneKnob();
    sections.designAll();
}

void FxJHSMorningGloryV4::applyParameter(int index, float x)
{
    switch (index)
    {
    case Drive: driveControl.target = measuredKnobResponse(x); break;
    // The tone skips measuredKnobResponse() and is only mirrored. A knob at 1 reads the map at 0,
    // where the 1000 Hz shelf is -0.5; a knob at 0 reads it at 1, where that shelf is -18.
    case Tone: toneControl.target = 1.0f - x; break; // the knob is inverted
    case Volume: volume.setKnob(x); break;
    // The switch needs more than 0.5, so exactly 0.5 is off. The value reaches the sound through
    // the input gain target at the next updateDriveKnob().
    case GainSwitch: switchGain = x > 0.5f ? kJHSMorningGloryV4SwitchDb : 0.0f; break;
    default: break; // the fifth knob is only stored
    }
}

// Both drive maps are read at the same d, so the bands and the gains stay matched while the knob
// is moving.
void FxJHSMorningGloryV4::updateDriveKnob()
{
    const float d = driveControl.value;
    sections.setInputs(MgDriveBands, readMap(kDriveBands, d));
    const auto gains = readMap(kDriveGains, d);
    sections.setInputs(MgDriveGains, gains);
    // The switch adds in dB before the conversion to a gain: at drive 0.5 the map gives 12, and
    // with the switch on the sum is 21 dB.
    inputGain.target = measuredGain(gains[0] + switchGain);
    afterGain.target = measuredGain(gains[1]);
}

void FxJHSMorningGloryV4::updateToneKnob()
{
    sections.setInputs(MgToneMap, toneMapAt(toneControl.value));
}

void FxJHSMorningGloryV4::processChannel(float* in, float* out, int n)
{
    // Controls step first, the maps are read next and the design comes last, so that the whole
    // block runs on settings from one moment.
    toneControl.step();
    updateToneKnob();
    driveControl.step();
    updateDriveKnob();
    sections.design();

    float* w = work();
    // The sign changes ahead of the clipper, so the clipper works on the inverted wave.
    inputGain.apply(in, w, n, -1.0f); // the pedal inverts its input
    sections.run(MgBeforeClipper, w, n);
    // The shelf runs on the same oversampled block as the clipper. Outside this call it would run
    // at the base rate and its corner would fall from 10 kHz to 5 kHz.
    stage.run(w, n, [this](float* x, int m) {
        clip.run(x, m);
        sections.run(MgInsideClipper, x, m);
    });
    // This level comes from the drive map's second gain column, -10.5 dB at drive 0.5, and is
    // applied back at the base rate.
    afterGain.apply(w, w, n);
    dcBlocker.DCBlockProcess(w, w, n);
    sections.run(MgToneShelves, w, n);
    highPass6.HPF_Process(w, w, n);
    sections.run(MgOutputBands, w, n);
    volume.process(w, out, n);
}

std::wstring FxJHSMorningGloryV4::customText(int index, float x)
{
    // The switch text uses the same strict comparison as applyParameter(); the default case is the
    // stored fifth knob.
    switch (index)
    {
    case Drive: return knobText(L"(MG)Drive %1.1f", x);
    case Tone: return knobText(L"(MG)Tone %1.1f", x);
    case Volume: return knobText(L"(MG)Volume %1.1f", x);
    case GainSwitch: return x > 0.5f ? L"(MG)Gain ON" : L"(MG)Gain OFF";
    default: return L"useless";
    }
}

// Both gains and all the filters are covered along with the clipper stage, but the smoothed knob
// positions are not.
void FxJHSMorningGloryV4::reset()
{
    clearBrokenStage(stage, clip);
    clearBrokenStates(inputGain, afterGain, sections, highPass6, dcBlocker);
}
