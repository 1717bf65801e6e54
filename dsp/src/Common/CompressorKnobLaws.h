#pragma once

// Knob laws and time constants that several compressor pedals share.

// Attack of the pedal compressors: 1.04 ms at 0, 1.24 ms at 0.4, 101 ms at 1.
// The cubic runs in double and is rounded before it is scaled.
float pedalAttackSeconds(float knob);
// Threshold of the pedal compressors in dB: 40 a(knob) - 40 with the audio
// taper, -40 dB at 0, -24.28 dB at 0.6, -0.05 dB at 1.
float pedalThresholdDb(float knob);
// The detector share 1 - exp(-1 / (seconds x rate)) at the running rate, with
// the product in float and the rest in double, as the compressors' constants
// are tuned for. A time of 0 or less gives an instant follower.
float compressorShare(float seconds);

class FiltBiquad;
// The tone knob of the pedal compressors: a 1 kHz high shelf of 18 knob - 9 dB
// (-9 .. +9 dB) at the steepest monotonic slope.
void designPedalToneShelf(FiltBiquad& shelf, float knob);
