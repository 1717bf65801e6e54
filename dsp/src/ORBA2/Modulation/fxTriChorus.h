#pragma once

#include "Common/Modulation/FirstGenModulationFrame.h"
#include "Common/Modulation/SweepCounter.h"
#include "Core/Glide.h"
#include "Delay/DelayLine.h"
#include "Dynamics/PeakDetector.h"
#include "Filters/FiltOnePole.h"

// Three-voice chorus: a left voice fed by the left input, a right voice by
// the right input and a centre voice by their mean, each swept by its own
// cosine around 5 ms and softened by a 2500 Hz one-pole. "Stereo" gives each
// side its own voice plus the centre, "Mono" all three to both. The dry
// signal passes at unity; the output peaks are published for the meters.
class fxTriChorus : public FirstGenModulationFrame
{
public:
    enum Parameter
    {
        Mode,
        LeftDepth,
        CentreDepth,
        RightDepth,
        LeftRate,
        CentreRate,
        RightRate,
        Level,
        Count
    };

    enum Voice
    {
        LeftVoice,
        CentreVoice,
        RightVoice,
        VoiceCount
    };

    fxTriChorus();
    void reset() override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;

    // The sweep rate of a rate knob, in Hz.
    static float rateOf(float x);
    float rateTarget(Voice v) const { return voices[v].rate.targetValue(); }
    float swingTarget(Voice v) const { return voices[v].swing.targetValue(); }
    // The level an output meter shows, in dB (-20 .. +6).
    float meterDb(int channel) const;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;

private:
    struct SweptVoice
    {
        DelayLine line;
        SweepCounter counter;
        Glide rate;
        Glide swing;
        FiltOnePole lowPass;

        // Reads around `centre`, then takes `written` into the line.
        float run(float written, float centre);
    };

    void processPair(float* const* in, float* const* out, int n, bool stereo) override;
    void setUpMeter(PeakDetector& meter) const;

    SweptVoice voices[VoiceCount];
    PeakDetector meters[2];
    Glide level;
    float centreSamples = 0.0f;
    bool mono = false;
};
