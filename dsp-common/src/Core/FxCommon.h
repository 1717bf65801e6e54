#pragma once

#include "Core/AutoBuffer.h"
#include "Core/IFxCommon.h"
#include "Core/LibCommon.h"

#include <cstdint>
#include <utility>

// Base of every concrete effect: default answers for every operation, the
// tempo, and the power switch with its 3 ms cross-fade.
//
// A new effect is bypassed (input copied through) until the first powerOn.
// Switching always fades the current output down to silence over L - 1
// samples, resets the effect, then fades the new state in over L samples,
// where L = floor(0.003 * sample rate).
class FxCommon : public LibCommon, public IFxCommon
{
public:
    FxCommon();
    ~FxCommon() override = default;

    void onSampleRateChanged() override {}
    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    std::wstring getParameterText(int index) override;
    std::wstring getParameterText(int index, float value) override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    std::wstring getParameterName(int index) override;
    // Clears the recursive signal state (filter, envelope, delay and
    // convolution histories); parameters and their glides stay. Runs between
    // the fades of a power switch and after a block whose input or output was
    // not finite.
    void reset() override {}
    // Per-channel processing entry of single-channel effects; empty by default.
    virtual void process(float** inputs, float** outputs, int samples);
    void fxOnSampleRateChanged() override;
    void process(const ProcessParam& param) override;
    void setSampleRate(float rate) override;
    void powerOn(bool on) override;
    float bpm() override { return bpmValue; }
    void setBpm(float tempo) override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;
    bool getBinaryData(int dataId, void* buffer, int bufferSize) override;
    int getBinaryDataSize(int dataId) override;
    bool setBinaryData(int dataId, void* data, int size) override;
    void onBpmChanged() override {}
    void capability(FxCapability& cap) override { cap = FxCapabilityPerChannel; }

    // Runs the effect's signal code for one block inside the power cross-fade.
    // The closure is any callable (a lambda or a std::function); taking it as a
    // template keeps the audio thread free of std::function's heap copies.
    template <typename Closure>
    void processWithFade(const ProcessParam& param, Closure&& closure)
    {
        processWithFade(param.ppInputs, param.ppOutputs, param.iSamples, param.iChannels,
                        std::forward<Closure>(closure));
    }

    // For an effect that serves one or two channels itself: closure(channels)
    // inside the fade, channels 1 or 2 (further channels are left alone);
    // an empty block runs nothing.
    template <typename Closure>
    void processPairWithFade(const ProcessParam& param, Closure&& closure)
    {
        if (param.iSamples <= 0 || param.iChannels < 1)
            return;
        const int channels = param.iChannels >= 2 ? 2 : 1;
        processWithFade(param.ppInputs, param.ppOutputs, param.iSamples, channels, [&] { closure(channels); });
    }

    template <typename Closure>
    void processWithFade(float** inputs, float** outputs, int samples, int channels, Closure&& closure)
    {
        const bool running = enterFade(inputs, outputs, samples, channels);
        if (running)
            closure();
        leaveFade(running, outputs, samples, channels);
    }

    // processWithFade in two halves, for a caller that runs the signal code of
    // several instances together: enterFade before it (false: bypassed, the
    // input copied through, run nothing), leaveFade with that answer after.
    bool enterFade(float** inputs, float** outputs, int samples, int channels)
    {
        if (bypassed)
        {
            copyChannels(inputs, outputs, 0, samples, channels);
            return false;
        }
        inputNotFinite = !allChannelsFinite(inputs, samples, channels);
        fadeInIfNeed(inputs, inputs, samples, channels);
        return true;
    }
    void leaveFade(bool ran, float** outputs, int samples, int channels)
    {
        if (ran)
            recoverIfNotFinite(outputs, samples, channels);
        fadeOutThenInIfNeed(outputs, outputs, samples, channels);
    }

    // Ramps the input up after a switch to on. The idle test is inline: every
    // effect asks it twice a block and almost always has nothing to do.
    void fadeInIfNeed(float** source, float** target, int samples, int channels)
    {
        if (inputFadeActive && samples > 0)
            rampInput(source, target, samples, channels);
    }
    // Ramps the output down for a pending switch, or back up after one.
    void fadeOutThenInIfNeed(float** source, float** target, int samples, int channels)
    {
        if (fadeOutActive || fadeBackInActive)
            rampOutputForSwitch(source, target, samples, channels);
    }

    // Read-only view of the switch state, for tests and diagnostics.
    bool isBypassed() const { return bypassed; }
    int rampSamples() const { return static_cast<int>(rampLength); }
    // Blocks silenced because their input or output was not finite.
    int recoveredBlocks() const { return recoveries; }

protected:
    float bpmValue = 60.0f;
    bool powerRequested = false;
    bool bypassed = true;
    bool fadeBackInActive = false;
    bool fadeOutActive = false;
    int32_t switchPosition = 0;
    bool inputFadeActive = false;
    int32_t inputFadePosition = 0;
    bool resetPending = false;
    float rampLength = 0.0f;
    AutoBuffer ramp;
    int recoveries = 0;
    bool inputNotFinite = false; // seen by enterFade, for this block's recovery

private:
    // A block whose input or output is not finite would poison every later
    // block through the effect's recursive state: clear that state (reset)
    // and write silence for this block instead. The input counts too because
    // a stage may hide a broken state from the output for good: a curve that
    // holds its input short of a pole turns NaN into its limit, so a filter
    // ahead of it that holds NaN feeds it a constant and the pedal falls
    // silent behind its DC blocker, with every output sample finite.
    void recoverIfNotFinite(float** outputs, int samples, int channels);
    static bool allChannelsFinite(float** buffers, int samples, int channels);
    void rampInput(float** source, float** target, int samples, int channels);
    void rampOutputForSwitch(float** source, float** target, int samples, int channels);
    void buildRamp();
    int rampInt() const { return static_cast<int>(rampLength); }
    static void copyChannels(float** source, float** target, int from, int samples, int channels);
    static void zeroChannels(float** target, int from, int samples, int channels);
};
