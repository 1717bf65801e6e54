#pragma once

#include "Pitch/PvShifterFrame.h"

// Phase-vocoder shifter of the whammy pedal and the harmonizer delay.
// Whammy mode: a plain shift of -24..+24 semitones that glides to each new
// value. Harmonizer mode: finds the note played (master: from the input's
// autocorrelation; slave: from a frequency it is given) and shifts by the
// diatonic interval that stays in the chosen key.
class PvPitchShiftWhammy : public PvShifterFrame
{
public:
    enum Mode
    {
        kMaster = 0,
        kSlave = 1,
    };

    PvPitchShiftWhammy();

    // Plain shift; switches the harmonizer off.
    void setSemitone(float semitones) override;
    // Harmony voice in key 0..11 (C..B), scale 0 major / 1 minor, interval
    // 2..8 up or -2..-8 down, octave -2..2, sensitivity of the onset gate.
    void setHarmonizer(int key, int scale, int interval, int octave, float sensitivity);
    void setHarmonizerMode(int mode) { harmonizerMode = mode; }
    void setHarmonizerSlaveFreq(float hz) { slaveFrequency = hz; }
    // The frequency the harmony follows (0 while none was found).
    float getHarmonizerMasterFreq() const { return detectedFrequency; }

    void reset() override;

    // Detection and harmony steps of an iteration (public for tests).
    void updateCurrentPitchClass();
    void updateHarmonizer(int degree);
    static float estimate_cent_diff(float f1, float f2);

    bool harmonizerOn() const { return harmonizer; }
    int detectedPitchClass() const { return pitchClass; }
    int detectedDegree() const { return degree; }
    int octave() const { return harmonyOctave; }
    float peakThreshold() const { return peakThresholdValue; }
    // Autocorrelation of the last master frame, N values.
    float* autocorrelation() { return acf.data; }

private:
    static constexpr int kTrackedBins = kFrameSize / 8; // bins below ~5.4 kHz are shifted and searched
    void runIteration() override;
    int ringCapacity() const override;
    float* currentMagnitude() { return phaseSelector == 0 ? magnitude.data : magnitudeB.data; }
    float* previousMagnitude() { return phaseSelector == 0 ? magnitudeB.data : magnitude.data; }
    void findPeak(const float* mag);
    float fluxAgainst(const float* current, const float* previous) const;
    float periodFrequency() const;

    AutoBuffer magnitudeB;
    bool harmonizer = false;
    float detectedFrequency = 0.0f;
    int key = 0;
    int scale = 0;
    int interval = 0;
    int harmonyOctave = 0;
    int chromaticRow[12] = {};
    int lastHarmonyShift = 0;
    float peakThresholdValue = 30.5f;
    float peakMagnitude = 0.0f;
    int peakBin = 0;
    float flux = 0.0f;
    float fluxThreshold = 0.2f;
    int pitchClass = 0;
    int degree = 0;
    int harmonizerMode = kMaster;
    VlmFFTWrapper acfFft;
    AutoBuffer acf;
    float slaveFrequency = 0.0f;
};
