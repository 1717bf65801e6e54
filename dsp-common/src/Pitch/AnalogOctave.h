#pragma once

#include "Core/AutoBuffer.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Oversampling/AudioUpDn.h"
#include "Oversampling/FiltAliasing.h"

#include <cstdint>

// Octave-up of an analog octave fuzz: rectification (full-wave, or a squarer)
// doubles a sine's frequency; it runs at twice the rate so that the new
// harmonics do not alias, then the DC it leaves is removed and the lows lifted.
// Filters follow LibCommon::sampleRate at construction.
class AnalogOctave
{
public:
    AnalogOctave();
    AnalogOctave(const AnalogOctave&) = delete;
    AnalogOctave& operator=(const AnalogOctave&) = delete;

    // 0 full-wave rectifier |x|; any other value the squarer 4 x^2.
    void setType(int type) { rectifier = type; }
    // One mono block; out may be in.
    void process(const float* in, float* out, int n);
    // Makes room for blocks of n samples, so that the first one allocates nothing.
    void reserve(int n) { oversampled.growTo(factor * n); }

    // The filters' histories (for an owner that clears what a non-finite sample broke).
    bool stateIsFinite() const { return dcHighPass.stateIsFinite() && lowShelf.stateIsFinite(); }
    void reset()
    {
        dcHighPass.reset();
        lowShelf.reset();
        upFilter.reset();
        downFilter.reset();
    }

private:
    FiltOnePole dcHighPass; // 31 Hz, after down-sampling
    AudioUpDn upDown;
    FiltAliasing upFilter;
    FiltAliasing downFilter;
    int32_t factor = 2;
    AutoBuffer oversampled;
    FiltBiquad lowShelf; // +6 dB below 150 Hz, slope 1
    int32_t rectifier = 0;
};
