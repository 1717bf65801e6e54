#include "ORBA/Distortion/RogerMayer/fxRMVoodoo1.h"

namespace
{
constexpr ParameterRow kKnobs[fxRMVoodoo1::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};

using K = fxRMVoodoo1;
constexpr RationalDriveVoice kVoice = {.driveKnob = K::Drive,
                                         .highPassHz = 100.0f,
                                         .lowPassHz = 2500.0f,
                                         .bandCount = 1,
                                         .bands = {{KnobBand::HighShelf, K::Tone, 18.0f, -12.0f, 1500.0f, 0.7f}},
                                         .levelKnob = K::Level};
} // namespace

fxRMVoodoo1::fxRMVoodoo1() : RationalDriveFrame(kKnobs, KnobCount, kVoice)
{
    start();
}
