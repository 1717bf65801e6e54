/*
 * Sets up an overdrive on RationalDriveFrame but handles the drive knob itself: applyOwnKnob
 * stores the gain and inputStage applies it.
 */
#include "ORBA/Distortion/FxTS9.h"

#include "Common/Distortion/ToneKnobTables.h"
#include "Core/VectorOps.h"
#include "Tables/KnobLaws.h"

namespace
{
constexpr ParameterRow kTS9Knobs[FxTS9::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

// With no driveKnob in the voice, Drive is left to applyOwnKnob. Level 0.6 is scaled to 0.72.
constexpr RationalDriveVoice kTS9Voice = {.driveKnob = RationalDriveVoice::kNoKnob,
                                          .highPassHz = 720.0f,
                                          .curve = rationalDriveCurve(2.0f, 1.0f),
                                          .dcPole = 0.997f,
                                          .lowPassHz = 723.0f,
                                          .tone = &kToneKnobTS9,
                                          .toneKnob = FxTS9::Tone,
                                          .levelKnob = FxTS9::Level,
                                          .levelKnobScale = 1.2};
} // namespace

// The 0.1 floor keeps signal passing at knob 0.
float ts9DriveGain(float knob)
{
    return static_cast<float>(0.9 * static_cast<double>(audioTaperKnob(knob)) + 0.1);
}

FxTS9::FxTS9() : RationalDriveFrame(kTS9Knobs, KnobCount, kTS9Voice)
{
    start();
}

// One gain covers the whole call, so a new drive value takes effect in a single step.
void FxTS9::inputStage(float* in, float* out, int n)
{
    vops::scale(in, driveGain, out, n);
}

void FxTS9::applyOwnKnob(int index, float x)
{
    if (index == Drive)
        driveGain = ts9DriveGain(x);
}
