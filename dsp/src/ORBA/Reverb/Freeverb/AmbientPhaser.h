#pragma once

#include <cstdint>

// The phaser of the ambient reverb: three first-order all-passes whose common
// coefficient a 2 Hz sine sweeps from -0.6 to -0.75, with 0.6 of the last
// output fed back to the input. Wet only: the dry signal does not pass it.
class AmbientPhaser
{
public:
    static constexpr float kRateHz = 2.0f;
    static constexpr float kDepth = -0.15f;
    static constexpr float kBase = -0.6f;
    static constexpr float kFeedback = 0.6f;

    void setSampleRate(float r) { rate = r; }
    // Zeroes the sections' memories; the fed-back output stays.
    void resetSections();
    // The sections and the fed-back output (after a block that was not finite).
    void reset()
    {
        resetSections();
        last = 0.0f;
    }
    void process(float* y, int n);

private:
    struct Section
    {
        double previousIn = 0.0;
        double previousOut = 0.0;
    };

    Section sections[3];
    float last = 0.0f;
    float rate = 44100.0f;
    int32_t phase = 0;
};
