#include "ORBA/Distortion/RogerMayer/fxRMVoodooBlues.h"

namespace
{
constexpr ParameterRow kKnobs[fxRMVoodooBlues::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 1.0f, law::tenths()},
};

using K = fxRMVoodooBlues;
constexpr RationalDriveVoice kVoice = {.driveKnob = K::Drive,
                                         .highPassHz = 520.0f,
                                         .lowPassHz = 723.0f,
                                         .bandCount = 1,
                                         .bands = {{KnobBand::LowShelf, K::Tone, 12.0f, -9.0f, 800.0f, 0.7f}},
                                         .levelKnob = K::Level};
} // namespace

fxRMVoodooBlues::fxRMVoodooBlues() : RationalDriveFrame(kKnobs, KnobCount, kVoice)
{
    start();
}
