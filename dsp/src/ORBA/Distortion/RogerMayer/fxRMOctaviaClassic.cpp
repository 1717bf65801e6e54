/*
 * Defines a three-knob fuzz as data for AsymmetricFuzzFrame, with Tone driving a shelf.
 */
#include "ORBA/Distortion/RogerMayer/fxRMOctaviaClassic.h"

namespace
{
constexpr ParameterRow kRMOctaviaClassicKnobs[fxRMOctaviaClassic::KnobCount] = {
    {nullptr, 0.75f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

// The shelf gain is 12 x - 9 dB, so Tone 0.5 gives -3 dB and 0.75 is flat.
constexpr AsymmetricFuzzVoice kRMOctaviaClassicVoice = {
    .inputHighPassHz = 500.0f,
    .driveKnob = fxRMOctaviaClassic::Drive,
    .postLowPassHz = 3000.0f,
    .levelKnob = fxRMOctaviaClassic::Level,
    .shelf = {KnobBand::HighShelf, fxRMOctaviaClassic::Tone, 12.0f, -9.0f, 1500.0f, 0.7f}};
} // namespace

fxRMOctaviaClassic::fxRMOctaviaClassic()
    : AsymmetricFuzzFrame(kRMOctaviaClassicKnobs, KnobCount, kRMOctaviaClassicVoice)
{
    start();
}
