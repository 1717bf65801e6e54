#pragma once

#include <cstdint>
#include <string>

// The oscillator of one synthesiser voice: ten wave types at a gliding rate,
// depth and duty. Rate, depth and duty move toward their targets by a fixed
// share per sample, so a change of pitch glides (about 2000 samples).
class WaveGenerator
{
public:
    enum Type
    {
        Sine,
        Cosine,
        Triangle,
        Square,
        RoundedSquare,
        SawUp,
        SawDown,
        WhiteNoise,
        PinkNoise,
        RandomLevel,
        TypeCount
    };
    static constexpr int kMaxPinkStages = 10;

    // Stores fs, the square types' slew step and the pink-noise bank, and
    // clears the bank's states; the counter, held value and glides stay.
    void setSampleRate(float fs);
    // t below 10, else 0 (a negative t sounds as the sine).
    void setType(int t) { type = t < TypeCount ? t : Sine; }
    int getType() const { return type; }
    // A rate that is not a finite number is ignored.
    void setRate(float hz);
    void setDepth(float d) { depthTarget = d; }
    // The duty target becomes 0.2 + 0.6 x.
    void setDuty(float x) { dutyTarget = 0.2f + 0.6f * x; }
    float getDuty() const { return dutyTarget; }
    // The noise sequence's start (each voice its own).
    void seedNoise(uint32_t seed) { noiseState = seed != 0 ? seed : 1u; }
    // The name of the current type, "??" for one outside 0..9.
    std::wstring getTypeName() const;
    static std::wstring typeName(int type);

    // n samples; nothing for n of 0 or less.
    void getVector(float* out, int n);

    // Views for tests.
    int pinkStages() const { return stageCount; }
    float pinkCoefficient(int j) const { return stages[j].coefficient; }
    float pinkNormaliser() const { return normaliser; }
    float slewStep() const { return slew; }
    float heldValue() const { return held; }
    float rate() const { return rateNow; }

private:
    // Uniform in [-1, 1) from the next integer of 0..2^31 - 1.
    float nextUniform();
    float square(float position, float period, bool rounded);
    static float ramp(float position, float period, float risingShare);

    struct PinkStage
    {
        float coefficient = 0.0f;
        float state = 0.0f;
        float weight = 0.0f;
    };

    int type = Sine;
    float fs = 44100.0f;
    float counter = 0.0f;
    float rateTarget = 1.0f, rateNow = 1.0f;
    float depthTarget = 0.0f, depthNow = 0.0f;
    float dutyTarget = 0.5f, dutyNow = 0.5f;
    float held = 0.0f;
    float slew = 0.0f;
    PinkStage stages[kMaxPinkStages];
    int stageCount = 0;
    float normaliser = 1.0f;
    uint32_t noiseState = 1u;
};
