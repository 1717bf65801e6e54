#pragma once

#include <string>

// The control oscillator of the modulation pedals and several models: nine
// wave types from a sample counter, with glided rate and depth, an optional
// copy shifted by part of a period (the right channel of stereo modules) and
// a rotary sine whose rate and phase glide with an acceleration time.
// Plain and allocation-free; it runs on its owner's thread.
//
// Counter-based: the pulses slew per sample and the shaped waves take
// whole-sample periods, which the modules' sound depends on.
class LFO
{
public:
    // Slopes and acceleration at 44100 Hz until the owner sets its rate.
    LFO() { onSampleRateChanged(); }

    void setSampleRate(float rate);
    void onSampleRateChanged();
    void setRotaryAcceleration(float ms);
    // Counter and the smoothed rate and depth back to 0: the sweep fades in again.
    void reset();

    // 0..8; 9 or more counts as 0 (Triangle).
    void setType(int t) { type = t < 9 ? t : 0; }
    void setRate(float hz) { rate = hz; }
    void setDepth(float d) { depth = d; }
    void setPhase(float radians) { phase = radians; }
    void setPeriodShift(float periods) { periodShift = periods; }
    // A knob value 0..1 onto 0.2..0.8.
    void setDuty(float x) { duty = 0.2f + 0.6f * x; }

    int getType() const { return type; }
    float getRate() const { return rate; }
    float getDepth() const { return depth; }
    float getPhase() const { return phase; }
    float getPeriodShift() const { return periodShift; }
    float getDuty() const { return duty; }
    std::wstring getTypeName() const;

    // One value of the main sweep (the glides advance); updateCnt() then moves on.
    float getValue();
    void updateCnt();
    void getVector(float* out, int count);
    void getVectorsPeriodShift(float* out, float* shifted, int count);
    void getVectorRotary(float* out, int count);

    // Views for tests.
    int position() const { return counter; }
    float rateInUse() const { return smoothedRate; }
    float pulseLevel() const { return pulseState; }

private:
    // The shaped period of the current smoothed rate; `endless` while it
    // reaches 2^31 samples (a stopped sweep), when no period is formed.
    struct Period
    {
        bool endless;
        int length;
    };
    Period period() const;
    float shapeAt(int position, float& pulse, float angle, const Period& p) const;
    float pulseStep(float pulse) const;

    int type = 1;
    int counter = 0;
    int shiftedCounter = 0;
    float smoothedRate = 0.0f;
    float smoothedDepth = 0.0f;
    float rate = 0.0f;
    float depth = 0.0f;
    // Any rate keeps the derived coefficients finite until the owner sets its own.
    float sampleRate = 44100.0f;
    float duty = 0.5f;
    float pulseState = 0.0f;
    float shiftedPulseState = 0.0f;
    float fastSlope = 0.0f;
    float slowSlope = 0.0f;
    float phaseOffset = 0.0f;
    float phase = 0.0f;
    float smoothedPeriodShift = 0.0f;
    float periodShift = 0.0f;
    float accelerationCoeff = 0.0f;
    float accelerationMs = 22.0f;
};
