#pragma once

// The gain-reduction needle of the meters that smooth per reading: each read
// moves the needle 0.6 of the way toward the last gain in dB. Its speed
// follows how often the page polls. The gain is floored at 1e-5 (-100 dB)
// first: a gain flushed to 0 would turn the needle to minus infinity and then
// NaN for good.
class GainReductionReading
{
public:
    float read(float gain);
    void clearBrokenStates();
    float value() const { return needle; }

private:
    float needle = 0.0f;
};
