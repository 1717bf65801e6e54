/*
 * Runs the input through shelves and drive-dependent peaks into a clipper, then through tone
 * filters and the volume. The tone and drive knobs set targets only; processChannel() moves the
 * smoothed values towards them and redesigns the affected filters before it touches any audio.
 * Volume and the switch take effect without that glide.
 */
#include "ORBA2/Distortion/fxFulltoneOCDOrba2.h"
#include "Core/Glide.h"

#include "Core/ClearStates.h"
#include "Curves/SoftKneeClipper.h"

namespace
{
constexpr ParameterRow kFulltoneOCDOrba2Knobs[fxFulltoneOCDOrba2::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"HP", L"LP")},
};

// After n blocks, 0.99^n of the distance to the target remains, so about 69 blocks cover half of
// it.
constexpr float kFulltoneOCDOrba2Glide = 0.01f;
} // namespace

fxFulltoneOCDOrba2::fxFulltoneOCDOrba2() : FxBase(kFulltoneOCDOrba2Knobs, KnobCount)
{
    volume.setType(3);
    start();
}

std::wstring fxFulltoneOCDOrba2::getParameterText(int index)
{
    if (index < 0 || index >= KnobCount)
        return L"none";
    return FxBase::getParameterText(index);
}

void fxFulltoneOCDOrba2::prepareForRate()
{
    stage.prepareForRate();
    dcIn.DCBlockSet(0.997f);
    dcOut.DCBlockSet(0.997f);
    preLowShelf.setLS(-30.0f, 200.0f, 2.2f);
    preHighShelf.setHS(-6.0f, 10000.0f, 2.0f);
    // The sections follow the rate at once (each block designs them again too).
    updateToneKnob();
    // Both updates read the smoothed values, not the targets, so a rate change does not make the
    // sound jump to the knob positions.
    updateDriveKnob();
}

void fxFulltoneOCDOrba2::applyParameter(int index, float x)
{
    switch (index)
    {
        case Volume: volume.setKnob(x); break;
        case Tone: toneTarget = x; break;
        case Drive: driveTarget = x; break;
        case HpLpSwitch: switchOn = x > 0.5f; break;
        default: break;
    }
}

void fxFulltoneOCDOrba2::updateToneKnob()
{
    // Gains and widths mostly follow the tapered value, while several frequencies follow the
    // smoothed knob itself; swapping t and tone would change the voicing between the end points.
    const float t = taperGain(5, tone);
    tonePeakA.setPK(6.0f, 100.0f - 10.0f * t, static_cast<float>(0.3 + 0.02 * static_cast<double>(t)));
    toneShelf.setHS(-5.0f * (1.0f - tone), 600.0f, 4.0f);
    tonePeakHigh.setPK(-9.0f - 6.0f * (1.0f - t), 16000.0f - 4000.0f * (1.0f - tone),
                       static_cast<float>(0.3 - 0.1 * static_cast<double>(1.0f - t)));
    // Designed even while the switch is off, so it already matches the tone when switched on. At
    // tone = 0.5 it is +3.5 dB at 150 Hz.
    switchShelf.setHS(4.5f - 2.0f * tone, 200.0f - 100.0f * tone, 2.0f);
}

void fxFulltoneOCDOrba2::updateDriveKnob()
{
    const float d = taperGain(5, drive);
    // The upper peak moves down as it grows: at drive = 0.5 it sits at 1200 Hz, at full drive at
    // 800 Hz.
    drivePeakA.setPK(20.0f * d, 1600.0f - 800.0f * drive, 0.4f);
    drivePeakB.setPK(16.0f * d, 100.0f, 0.15f);
}

void fxFulltoneOCDOrba2::processChannel(float* in, float* out, int n)
{
    tone = gliderule::InFloat::next(tone, toneTarget, kFulltoneOCDOrba2Glide);
    updateToneKnob();
    drive = gliderule::InFloat::next(drive, driveTarget, kFulltoneOCDOrba2Glide);
    updateDriveKnob();

    dcIn.DCBlockProcess(in, out, n);
    FiltBiquad* before[4] = {&preLowShelf, &preHighShelf, &drivePeakA, &drivePeakB};
    FiltBiquad::processCascade(before, 4, out, out, n);
    // The gains are 30 dB into the curve and -6 dB out of it. The lambda captures nothing because
    // both are compile-time constants.
    stage.run(out, n, [](float* w, int m) {
        for (int i = 0; i < m; ++i)
            w[i] = softKneeClip(kInputGain * w[i], kOutputGain);
    });
    dcOut.DCBlockProcess(out, out, n);
    FiltBiquad* after[3] = {&tonePeakA, &toneShelf, &tonePeakHigh};
    FiltBiquad::processCascade(after, 3, out, out, n);
    if (switchOn)
        switchShelf.process(out, out, n);
    volume.process(out, out, n);
}

void fxFulltoneOCDOrba2::reset()
{
    // The smoothed tone and drive are left alone, so a reset does not restart their glide.
    clearBrokenStates(dcIn, dcOut, preLowShelf, preHighShelf, drivePeakA, drivePeakB, tonePeakA, toneShelf,
                      tonePeakHigh, switchShelf);
}
