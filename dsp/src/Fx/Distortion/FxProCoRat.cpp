/*
 * Sets up the drive chain with a 241 Hz high-pass and a post low-pass whose corner follows the
 * Filter knob.
 */
#include "Fx/Distortion/FxProCoRat.h"

namespace
{
constexpr ParameterRow kProCoRatKnobs[FxProCoRat::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};

// kOwnCorner leaves the corner to applyOwnKnob; Distortion and Volume are mapped by the voice.
constexpr DriveVoice kProCoRatVoice = {.inputKnob = FxProCoRat::Distortion,
                                       .inputTaper = DriveVoice::kTypeOneTaper,
                                       .highPassHz = 241.0f,
                                       .postLowPassCount = 1,
                                       .postLowPassHz = {DriveVoice::kOwnCorner},
                                       .outputKnob = FxProCoRat::Volume};
} // namespace

FxProCoRat::FxProCoRat() : DrivePedalFrame(kProCoRatKnobs, KnobCount, kProCoRatVoice)
{
    start();
}

void FxProCoRat::applyOwnKnob(int index, float x)
{
    // The default 0.5 gives 4500 x 0.5 + 500 = 2750 Hz.
    if (index == Filter)
        postLow[0].setLPF(filterCornerHz(x));
}
