#pragma once

#include "Tempo/DelayBPM.h"

#include <cmath>
#include <string>

// The time knob of the plain delays: either a free time or the note value of
// row int(13 x) at the tempo, both in samples at LibCommon::sampleRate, and
// held below the line's length so no read leaves the line.
namespace delaytime
{
// sampleRate x seconds, the product in double, stored as float.
float freeSamples(double seconds);
// The note value of knob x at `bpm`, in samples (a tempo of 0 or less keeps the last one).
float noteSamples(DelayBPM& notes, float x, float bpm);
// `samples` held to 1 .. longest.
float held(float samples, float longest);
// samples / sampleRate x 1000 as "%1.0fms".
std::wstring millisecondsText(float samples);
} // namespace delaytime
