/*
 * Gives neutral default answers for the effect interface and carries out the power switch. powerOn
 * only records the request and arms a fade-out. The block processing then walks switchPosition
 * down the ramp table, flips bypassed at silence, resets the effect and climbs the table again
 * from the next block. A block that ran the effect is checked for non-finite samples before its
 * output is faded. setSampleRate has to come before fxOnSampleRateChanged, because the ramp is
 * built from the shared rate.
 */
#include "Core/FxCommon.h"

#include "Core/StringFormat.h"
#include "Core/VectorOps.h"

#include <cmath>
#include <cstring>

FxCommon::FxCommon()
{
    buildRamp();
}

void FxCommon::buildRamp()
{
    // 3 ms of samples: the product in double, rounded to float, then floored.
    const float product = static_cast<float>(static_cast<double>(LibCommon::sampleRate) * 0.003);
    // At least one step: below about 334 Hz the 3 ms would round to none,
    // and the fade would read before the ramp.
    const float length = std::fmax(std::floor(product), 1.0f);
    rampLength = length;
    const int n = length > 0.0f ? static_cast<int>(length) : 0;
    // n is the resting position just past the table. A fade-out caught by a rebuild starts again
    // from the top; a fade-in ends at its next block.
    switchPosition = n;
    if (ramp.count != n)
        ramp.resizeTo(n);
    // At 44100 Hz n is 132, so the gains run from 0 to 131/132. Full gain is not stored: reaching
    // position n means the ramp is over.
    for (int i = 0; i < n; ++i)
        ramp.data[i] = static_cast<float>(i) / length;
}

void FxCommon::setParameter(int, float)
{
}

float FxCommon::getParameter(int)
{
    return 0.0f;
}

std::wstring FxCommon::getParameterText(int index)
{
    // Asks the virtual getParameter, so an effect that overrides only that still gets its text:
    // 0.5 reads 5.0.
    return wstringWithFormat(L"%1.1f", static_cast<double>(getParameter(index) * 10.0f));
}

std::wstring FxCommon::getParameterText(int, float value)
{
    return wstringWithFormat(L"%1.1f", static_cast<double>(value * 10.0f));
}

IFxCommon::TypeAndValueList FxCommon::getParameterTypeAndValueList(int)
{
    return {0, {0.0f, 1.0f}};
}

std::wstring FxCommon::getParameterName(int index)
{
    return wstringWithFormat(L"%d", index);
}

void FxCommon::process(float**, float**, int)
{
}

void FxCommon::fxOnSampleRateChanged()
{
    buildRamp();
    onSampleRateChanged();
}

void FxCommon::process(const ProcessParam& param)
{
    process(param.ppInputs, param.ppOutputs, param.iSamples);
}

void FxCommon::setSampleRate(float rate)
{
    // Changes the rate for every instance at once but recomputes nothing; each instance needs its
    // own fxOnSampleRateChanged.
    LibCommon::sampleRate = rate;
}

void FxCommon::powerOn(bool on)
{
    powerRequested = on;
    fadeOutActive = true;
    fadeBackInActive = false;
    switchPosition = rampInt() - 1;
}

void FxCommon::setBpm(float tempo)
{
    // A tempo of 0 or less (or not a number) would give endless or negative
    // note times in every tempo-synced effect: keep the last valid one.
    if (!(tempo > 0.0f) || !std::isfinite(tempo))
        return;
    bpmValue = tempo;
    onBpmChanged();
}

bool FxCommon::getRealtimeData(int, void*, int)
{
    return false;
}

int FxCommon::realtimeDataSize(int)
{
    return 0;
}

bool FxCommon::getBinaryData(int, void*, int)
{
    return false;
}

int FxCommon::getBinaryDataSize(int)
{
    return 0;
}

bool FxCommon::setBinaryData(int, void*, int)
{
    return false;
}

void FxCommon::copyChannels(float** source, float** target, int from, int samples, int channels)
{
    // Keeps the count below positive: a negative one cast to size_t would become huge.
    if (from >= samples)
        return;
    for (int ch = 0; ch < channels; ++ch)
    {
        if (source[ch] != target[ch])
            std::memmove(target[ch] + from, source[ch] + from, sizeof(float) * static_cast<size_t>(samples - from));
    }
}

void FxCommon::zeroChannels(float** target, int from, int samples, int channels)
{
    if (from >= samples)
        return;
    for (int ch = 0; ch < channels; ++ch)
        std::memset(target[ch] + from, 0, sizeof(float) * static_cast<size_t>(samples - from));
}

bool FxCommon::allChannelsFinite(float** buffers, int samples, int channels)
{
    bool finite = true;
    // allFinite stands left of the &&, so every channel is scanned even after a bad one.
    for (int ch = 0; ch < channels; ++ch)
        finite = vops::allFinite(buffers[ch], samples) && finite;
    return finite;
}

void FxCommon::recoverIfNotFinite(float** outputs, int samples, int channels)
{
    const bool poisoned = inputNotFinite;
    inputNotFinite = false;
    if (!poisoned && allChannelsFinite(outputs, samples, channels))
        return;
    ++recoveries;
    reset();
    // Zeros must be written before the output fade, since NaN times a gain of 0 is still NaN.
    zeroChannels(outputs, 0, samples, channels);
}

void FxCommon::rampInput(float** source, float** target, int samples, int channels)
{
    const int length = rampInt();
    for (int s = 0; s < samples; ++s)
    {
        if (inputFadePosition >= length)
        {
            copyChannels(source, target, s, samples, channels);
            inputFadeActive = false;
            resetPending = false;
            return;
        }
        const float gain = ramp.data[inputFadePosition];
        for (int ch = 0; ch < channels; ++ch)
            target[ch][s] *= gain;
        ++inputFadePosition;
    }
}

void FxCommon::rampOutputForSwitch(float** source, float** target, int samples, int channels)
{
    if (samples > 0)
    {
        const int length = rampInt();
        if (fadeOutActive)
        {
            for (int s = 0; s < samples; ++s)
            {
                if (switchPosition <= 0)
                {
                    // The fade-out has ended: silence the rest and apply the switch.
                    fadeOutActive = false;
                    zeroChannels(target, s, samples, channels);
                    fadeBackInActive = true;
                    // Flips only at silence; until here the old state, running or bypassed, keeps
                    // feeding the fade-out.
                    bypassed = !powerRequested;
                    resetPending = true;
                    // Only switching on ramps the input too, so the freshly reset effect does not
                    // meet a sudden step. The output fade applies on top of it.
                    if (powerRequested)
                    {
                        inputFadeActive = true;
                        inputFadePosition = 0;
                    }
                    break;
                }
                // Decrements before reading: with 132 steps powerOn sets 131, the gains go from
                // 130/132 to 0, and the sample after those 131 makes the switch.
                --switchPosition;
                const float gain = ramp.data[switchPosition];
                for (int ch = 0; ch < channels; ++ch)
                    target[ch][s] = source[ch][s] * gain;
            }
        }
        else
        {
            for (int s = 0; s < samples; ++s)
            {
                if (switchPosition >= length)
                {
                    copyChannels(source, target, s, samples, channels);
                    fadeBackInActive = false;
                    resetPending = false;
                    break;
                }
                const float gain = ramp.data[switchPosition];
                for (int ch = 0; ch < channels; ++ch)
                    target[ch][s] = source[ch][s] * gain;
                ++switchPosition;
            }
        }
    }

    // Runs in the same call as the switch, so the next block starts from cleared state.
    if (resetPending)
    {
        reset();
        resetPending = false;
    }
}
