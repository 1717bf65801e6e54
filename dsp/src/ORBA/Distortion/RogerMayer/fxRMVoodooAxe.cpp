/*
 * Defines a fuzz with a bass tone shelf as data for AsymmetricFuzzFrame, which does the
 * processing.
 */
#include "ORBA/Distortion/RogerMayer/fxRMVoodooAxe.h"

namespace
{
constexpr ParameterRow kRMVoodooAxeKnobs[fxRMVoodooAxe::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

// The shelf gain is 12 * Tone - 9 dB, so Tone at 0.5 gives -3 dB and 0.75 is flat.
constexpr AsymmetricFuzzVoice kRMVoodooAxeVoice = {
    .inputHighPassHz = 20.0f,
    .driveKnob = fxRMVoodooAxe::Fuzz,
    .fuzzTable = true,
    .postLowPassHz = 1000.0f,
    .levelKnob = fxRMVoodooAxe::Level,
    .shelf = {KnobBand::LowShelf, fxRMVoodooAxe::Tone, 12.0f, -9.0f, 800.0f, 0.7f},
    .shelfAfterLevel = true};
} // namespace

fxRMVoodooAxe::fxRMVoodooAxe() : AsymmetricFuzzFrame(kRMVoodooAxeKnobs, KnobCount, kRMVoodooAxeVoice)
{
    start();
}
