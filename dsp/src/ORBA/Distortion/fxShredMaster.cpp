#include "ORBA/Distortion/fxShredMaster.h"

namespace
{
constexpr ParameterRow kKnobs[fxShredMaster::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

using K = fxShredMaster;
constexpr RationalDriveVoice kVoice = {.driveKnob = K::Gain,
                                         .driveTaper = 1,
                                         .highPassHz = 154.0f,
                                         .curve = rationalDriveCurve(3.0f, 1.0f),
                                         .bandCount = 4,
                                         .bands = {{KnobBand::Peak, K::Bass, 18.0f, -9.0f, 120.0f, 1.0f},
                                                   {KnobBand::Peak, K::Treble, 18.0f, -9.0f, 3500.0f, 1.0f},
                                                   {KnobBand::Peak, KnobBand::kFixed, 0.0f, -6.0f, 500.0f, 1.0f},
                                                   {KnobBand::Peak, K::Contour, -9.0f, 0.0f, 1000.0f, 1.0f}},
                                         .levelKnob = K::Master,
                                         .outputScale = 0.3f};
} // namespace

fxShredMaster::fxShredMaster() : RationalDriveFrame(kKnobs, KnobCount, kVoice)
{
    start();
}
