#pragma once

#include "Common/VoiceChain.h"
#include "Core/AutoBuffer.h"
#include "ORBA/Modulation/EnsembleVibrato.h"
#include "ORBA/Modulation/stereoChorusCore.h"

// The wet signal of the ensemble choruses (acoustic chorus, CE-1): in Chorus
// mode the cross-panned chorus core, in Vibrato mode the input with a cos^2
// amplitude throb; either way through the voice chain of each channel. The
// wet signal lands in buffers of its own, so the caller's inputs stay intact
// for the dry term even when they are also its outputs.
class EnsembleSource
{
public:
    EnsembleSource();

    // Rate and depth go to the mode in force: a mode change takes the
    // owner's stored knobs along to the new mode.
    void switchMode(bool chorusOn, float rateKnob, float depthKnob)
    {
        chorus = chorusOn;
        setRateKnob(rateKnob);
        setDepthKnob(depthKnob);
    }
    // Chorus: core rates a(x) 5.92 + 0.08 Hz and a tenth of that; Vibrato: a(x) 6 + 4 Hz.
    void setRateKnob(float x);
    // Chorus: the core's swing (0..2 ms); Vibrato: the throb depth.
    void setDepthKnob(float x);

    // The voice chains and the core for LibCommon::sampleRate.
    void prepareForRate();
    // The core's lines; a voice chain only when a non-finite sample broke it.
    void reset();

    // One block of 1 or 2 channels into wet(0) (and wet(1)).
    void render(float* const* inputs, int samples, int channels);
    float* wet(int channel) { return buffers[channel].data; }

    bool chorusMode() const { return chorus; }
    const stereoChorusCore& chorusCore() const { return core; }
    const EnsembleVibrato& vibrato() const { return throb; }

private:
    stereoChorusCore core;
    EnsembleVibrato throb;
    VoiceChain chains[2];
    AutoBuffer buffers[2];
    bool chorus = false;
};
