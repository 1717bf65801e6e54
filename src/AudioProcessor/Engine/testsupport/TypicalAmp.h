#pragma once

// The blocks of a typical designed amplifier, in chain order after the
// engine's noise gate: preamp, tonestack, power amp, output transformer and
// two-mic cabinet. The speed measurements and the engine's tests play it.
namespace enginetest
{
inline constexpr const char* kTypicalAmp[] = {
    "mivo.preamp", "mivo.tonestack", "mivo.poweramp", "mivo.transformer", "mivo.cab2",
};
} // namespace enginetest
