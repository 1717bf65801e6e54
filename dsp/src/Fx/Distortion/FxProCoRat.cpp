#include "Fx/Distortion/FxProCoRat.h"

namespace
{
constexpr ParameterRow kKnobs[FxProCoRat::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};

using K = FxProCoRat;
constexpr DriveVoice kVoice = {.inputKnob = K::Distortion,
                               .inputTaper = DriveVoice::kTypeOneTaper,
                               .highPassHz = 241.0f,
                               .postLowPassCount = 1,
                               .postLowPassHz = {DriveVoice::kOwnCorner},
                               .outputKnob = K::Volume};
} // namespace

FxProCoRat::FxProCoRat() : DrivePedalFrame(kKnobs, KnobCount, kVoice)
{
    start();
}

void FxProCoRat::applyOwnKnob(int index, float x)
{
    if (index == Filter)
        postLow[0].setLPF(filterCornerHz(x));
}
