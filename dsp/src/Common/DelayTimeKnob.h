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
// One glide step of a delay toward `goal`: the difference in float, the step
// in double, the result rounded to float. Where that step rounds away (a long
// delay close to its goal), the delay moves by one float step instead, so it
// keeps gliding until it reaches the goal rather than stalling short of it.
inline float glide(float delay, float goal, double share)
{
    const float next = static_cast<float>(delay + static_cast<double>(goal - delay) * share);
    return next == delay && goal != delay ? std::nextafter(delay, goal) : next;
}
// samples / sampleRate x 1000 as "%1.0fms".
std::wstring millisecondsText(float samples);
} // namespace delaytime
