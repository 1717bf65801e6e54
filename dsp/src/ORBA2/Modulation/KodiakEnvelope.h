#pragma once

// The Kodiak's gain envelope: one of four shapes between 0.4 and 1.12 drawn
// from a sample counter at a given rate, and the quantiser that steps the
// sine, square and ramp onto a few fixed levels.
class KodiakEnvelope
{
public:
    enum Wave
    {
        Sine,
        Rhythmic,
        Square,
        Ramp,
    };

    static constexpr float kLow = 0.4f;
    static constexpr float kHigh = 1.12f;
    static constexpr int kSteps = 16;

    // Picks the shape and starts it from the top of its period.
    void setWave(Wave w);
    void restart();
    Wave wave() const { return shape; }

    // The envelope of this sample at `rateHz`; the counters move on.
    float next(float rateHz);
    // The envelope as the gain follows it: stepped for sine, square and ramp,
    // the rhythmic pattern as drawn.
    float quantised(float e) const;

    int position() const { return n; }
    int step() const { return s; }

private:
    float sine(float rateHz);
    float square(float rateHz);
    float ramp(float rateHz);
    float rhythmic(float rateHz);
    // Advances n and wraps it after one period of rateHz.
    void advancePeriod(float rateHz);

    Wave shape = Sine;
    float e = 0.0f;
    int n = 0;
    int s = 0;
    int j = 0;
};

// The rhythmic pattern: 16 steps on a bar of 32 units.
inline constexpr float Kodiak_boundris_Tab[KodiakEnvelope::kSteps] = {2,  3,  6,  7,  10, 12, 14, 16,
                                                                     18, 19, 22, 23, 26, 27, 30, 32};
inline constexpr float Kodiak_segment_Tab[KodiakEnvelope::kSteps] = {2, 1, 3, 1, 3, 2, 2, 2,
                                                                    2, 1, 3, 1, 3, 1, 3, 2};
inline constexpr float Kodiak_env_start_Tab[KodiakEnvelope::kSteps] = {
    0.4f, 0.9f, 0.4f, 1.12f, 0.4f, 1.12f, 0.4f, 1.12f, 0.4f, 0.9f, 0.4f, 1.12f, 0.4f, 1.12f, 0.4f, 1.12f};
inline constexpr float Kodiak_env_target_Tab[KodiakEnvelope::kSteps] = {
    0.4f, 0.8f, 0.65f, 0.9f, 0.65f, 0.9f, 0.4f, 0.9f, 0.4f, 0.8f, 0.65f, 0.9f, 0.65f, 0.9f, 0.65f, 0.9f};
