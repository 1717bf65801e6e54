#pragma once

// Knob laws that many effects share. Knob values are clamped to 0..1 first
// (NaN counts as 0), as every table lookup does.

// -15 dB at 0, 0 dB at the centre, +15 dB at 1: 30 k - 15.
float plusMinus15Db(float knob);
// The gain of plusMinus15Db.
float plusMinus15Gain(float knob);
// The audio taper of the knob (0 at 0, 1 at 1).
float audioTaperKnob(float knob);
// The polynomial of taper `type` at the knob (see taperGain).
float taperKnob(int type, float knob);
// low + audioTaper(knob) (high - low): a frequency or level range with the
// audio taper's finer steps at its low end.
float audioTaperRange(float knob, float low, float high);
