#pragma once

#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"

// What a tape loop does to each repeat on its way back to the record head: a
// one-pole low-pass and high-pass, a gentle low shelf cut, a deep notch of
// the top octave and a broad lift around 1.3 kHz. Run one sample at a time.
class TapeFeedbackPath
{
public:
    // All five sections for LibCommon::sampleRate, with the owner's corners.
    void design(float lowPassHz, float highPassHz);
    // The low-pass alone (a wear control moves it).
    void setLowPass(float hz) { lowPass.setLPF(hz); }
    float process(float x);
    void clearState();
    bool stateIsFinite() const;

private:
    FiltOnePole lowPass;
    FiltOnePole highPass;
    FiltBiquad shelf;
    FiltBiquad topNotch;
    FiltBiquad presence;
};

// The loop of a drum echo's head: low-pass, high-pass and a small lift at 800 Hz.
class DrumFeedbackPath
{
public:
    void design();
    float process(float x);
    void clearState();
    bool stateIsFinite() const;

private:
    FiltOnePole lowPass;
    FiltOnePole highPass;
    FiltBiquad lift;
};
