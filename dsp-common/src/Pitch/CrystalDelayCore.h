#pragma once

#include "Delay/DelayLine.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"

#include <cstdint>

// A delay line whose echoes come back pitch-shifted (the shimmer of the
// ambient reverb): two taps read the line at the pitch ratio while the write
// head moves at 1; every slice the main tap restarts 2 x slice + delay behind
// the write head and the old tap fades out under it. The filtered main tap
// feeds back into the line.
class CrystalDelayCore
{
public:
    static constexpr float kLineSeconds = 4.01f;

    CrystalDelayCore();
    CrystalDelayCore(const CrystalDelayCore&) = delete;
    CrystalDelayCore& operator=(const CrystalDelayCore&) = delete;

    // Above 44100 (up to 96000) Hz the line grows to 4.01 s; it is cleared and
    // the feedback filters return to their defaults (switched off).
    void setSampleRate(float rate);
    float getSampleRate() const { return sampleRate; }
    void setSemitone(float semitones);
    float getSemitone() const { return semitone; }
    void setFeedback(float gain) { feedback = gain; }
    float getFeedback() const { return feedback; }
    // The delay in samples is 2 x delay time x sample rate.
    void setDelayTime(float seconds) { delayTime = seconds; }
    float getDelayTime() const { return delayTime; }
    void setSliceTime(float seconds) { sliceTime = seconds; }
    float getSliceTime() const { return sliceTime; }
    void setDryLevel(float level) { dryLevel = level; }
    float getDryLevel() const { return dryLevel; }
    void setWetLevel(float level) { wetLevel = level; }
    float getWetLevel() const { return wetLevel; }
    void setFeedbackLowPassFilt(int on, float hz);
    void setFeedbackHighPassFilt(int on, float hz);
    void reset();

    // One mono block; the input is DC-blocked in place (the caller's buffer changes).
    void process(float* in, float* out, int n);

    int lineLength() const { return line.length(); }
    float mainReadPosition() const { return readPosition; }
    float oldTapPosition() const { return oldReadPosition; }
    int writePosition() const { return line.nextIndex(); }
    bool feedbackLowPassOn() const { return lowPassOn != 0; }

private:
    float readLine(float position) const;
    float wrap(float position) const;
    void setDefaultFilters();

    float sampleRate = 44100.0f;
    float feedback = 0.0f;
    float smoothedDelay = 0.0f;
    float targetDelay = 0.0f;
    float delayTime = 0.0f;
    float feedbackSample = 0.0f;
    float dryLevel = 1.0f;
    float wetLevel = 1.0f;
    RingDelayLine line = RingDelayLine::ofLength(static_cast<int>(44100.0f * kLineSeconds)); // 176841 samples
    float semitone = 0.0f;
    float ratio = 1.0f;
    FiltOnePole feedbackSmoother; // 6000 Hz low-pass on the feedback path
    FiltOnePole dcBlocker;        // 30 Hz on the input
    float sliceTime = 0.0f;
    float sliceLength = 0.0f;
    float sliceCountdown = 0.0f;
    float readPosition = 0.0f;
    float crossfadeLength = 0.0f;
    float slicePosition = 0.0f;
    float oldReadPosition = 0.0f;
    float oldSample = 0.0f;
    int32_t lowPassOn = 0;
    int32_t highPassOn = 0;
    float lowPassHz = 12000.0f;
    float highPassHz = 1300.0f;
    FiltBiquad feedbackLowPass;
    FiltBiquad feedbackHighPass;
};
