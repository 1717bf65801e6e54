/*
 * Turns each input channel into a set of tape echoes and adds them to the dry signal. Knob changes
 * land in applyParameter, which sets the shared gains and the settings of both channels. For each
 * block, process gives every tape in use a new wobble, then cuts the block into pieces. In each
 * piece runChannel leaves the echoes in the channel's work buffer, and only then are they mixed
 * with the input, because spread may need both sides.
 */
#include "ORBA/Delay/fxDelayEchoplex.h"

#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Core/LibCommon.h"
#include "ORBA/Delay/NineSecondLine.h"

namespace
{
// Rows stand in the order of the Parameter enum, so the custom law belongs to Time.
constexpr ParameterRow kDelayEchoplexKnobs[fxDelayEchoplex::Count] = {
    {nullptr, 0.5f, law::tenths()}, {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()}, {nullptr, 0.75f, law::custom()},
    {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()}, {nullptr, 1.0f, law::onOff(L"OFF", L"ON")},
};

// The sync switch reads "ON" whenever the time follows the tempo (0.5 included).
constexpr int kDelayEchoplexOrder[fxDelayEchoplex::Count] = {0, 2, 1, 3, 4, 5, 6, 7};
} // namespace

fxDelayEchoplex::Channel::Channel()
{
    head.resize(kNineSecondLine);
    work.growTo(kMaxChunkSamples);
    tone.reserveBlock(kMaxChunkSamples);
    bass.reserveBlock(kMaxChunkSamples);
}

// The free function needs its leading ::, since this member of the same name hides it.
void fxDelayEchoplex::Channel::clearBrokenStates()
{
    head.clearBrokenStates();
    ::clearBrokenStates(inputHighPass, loopLowPass, tone, bass, voice);
}

fxDelayEchoplex::fxDelayEchoplex() : FxBase(kDelayEchoplexKnobs, Count)
{
    valueTextFollowsRows = true;
    setApplicationOrder(kDelayEchoplexOrder);
    // Called from this constructor's body, so virtual calls made by it reach this class's
    // overrides.
    start();
}

// Time, Sync and the tempo all feed one target, so a change to any of them comes through here.
// Both tapes get the same target and differ only by their wobble.
void fxDelayEchoplex::applyTime()
{
    const float target = timeKnob.targetSamples(freeTime(), value(Time), bpm());
    for (Channel& ch : channels)
        ch.head.setTarget(target);
}

void fxDelayEchoplex::applyParameter(int index, float x)
{
    switch (index)
    {
    // -15 to +15 dB: 0.5 gives 0 dB, a gain of 1.
    case InputLevel: inputGain = static_cast<float>(dbToGainDouble(30.0 * x - 15.0)); break;
    // The loop gain stays below one even at full knob: 0.6 gives 0.51 and 1 gives 0.85.
    case Feedback:
        for (Channel& ch : channels)
            ch.head.feedback = static_cast<float>(0.85 * x);
        break;
    case EchoLevel: echoLevel = x; break;
    case Time:
    case Sync: applyTime(); break;
    case Tone:
        for (Channel& ch : channels)
            ch.tone.setLS(20.0f * x - 10.0f, 2500.0f, 0.7f); // a low shelf, as the machine has it
        break;
    case Bass:
        for (Channel& ch : channels)
            ch.bass.setLS(20.0f * x - 10.0f, 150.0f, 0.7f);
        break;
    case Spread: spread = x; break;
    default: break;
    }
}

std::wstring fxDelayEchoplex::customText(int, float x)
{
    return timeKnob.text(freeTime(), x);
}

IFxCommon::TypeAndValueList fxDelayEchoplex::getParameterTypeAndValueList(int index)
{
    return {index == Sync ? 1 : 0, {0.0f, 1.0f}};
}

void fxDelayEchoplex::prepareForRate()
{
    for (Channel& ch : channels)
    {
        ch.inputHighPass.setHPF(20.0f);
        // Resized before the reset, so that the reset acts on the line at its new length.
        ch.head.resize(nineSecondLineLength(ch.head.length(), LibCommon::sampleRate));
        ch.head.reset();
        ch.voice.design();
        ch.loopLowPass.setLPF(3000.0f);
    }
}

void fxDelayEchoplex::reset()
{
    for (Channel& ch : channels)
    {
        ch.head.reset();
        ch.clearBrokenStates();
    }
}

void fxDelayEchoplex::onBpmChanged()
{
    applyTime();
}

void fxDelayEchoplex::runChannel(Channel& ch, const float* in, int n)
{
    // Echoes are built apart from the input, which process still needs as the dry signal.
    float* echo = ch.work.data;
    for (int i = 0; i < n; ++i)
        echo[i] = in[i] * inputGain;
    ch.inputHighPass.HPF_Process(echo, echo, n);
    preamp.process(echo, echo, n);
    // This runs sample by sample because each echo must pass the loop filter before it is fed
    // back. echoLevel scales only the output, so it does not change how the repeats decay.
    for (int i = 0; i < n; ++i)
    {
        float y = ch.head.tick(echo[i]);
        echo[i] = y * echoLevel;
        // Only the recirculated sample is darkened; the output tap is not.
        ch.loopLowPass.process(&y, &y, 1);
        ch.head.feedBack(y);
    }
    ch.tone.vDSP_process(echo, echo, n);
    ch.bass.vDSP_process(echo, echo, n);
    ch.voice.process(echo, n);
}

void fxDelayEchoplex::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int used) {
        // Each tape draws its own wobble, once per host block.
        for (int c = 0; c < used; ++c)
            channels[c].head.setWow(wow.draw());
        forEachPairPiece(param.ppInputs, param.ppOutputs, used, param.iSamples, [&](float** in, float** out, int n) {
            for (int c = 0; c < used; ++c)
                runChannel(channels[c], in[c], n);
            const float* wetL = channels[0].work.data;
            if (used == 1)
            {
                for (int i = 0; i < n; ++i)
                    out[0][i] = wetL[i] + in[0][i];
                // Leaves only this piece's lambda; with one channel there is no spread.
                return;
            }
            const float* wetR = channels[1].work.data;
            const double s = spread;
            for (int i = 0; i < n; ++i)
            {
                const double l = wetL[i];
                const double r = wetR[i];
                // Spread 0.5 keeps each side's echoes in place. At 0.25 the left gets l + 0.5 r
                // and the right 0.5 r; at 0 the left has both and the right none. Above 0.5 the
                // left echoes move right in the same way, so each echo's two weights always add up
                // to 1.
                if (s <= 0.5)
                {
                    out[0][i] = static_cast<float>(in[0][i] + l + (0.5 - s) * 2.0 * r);
                    out[1][i] = static_cast<float>(in[1][i] + 2.0 * s * r);
                }
                else
                {
                    out[0][i] = static_cast<float>(in[0][i] + 2.0 * (1.0 - s) * l);
                    out[1][i] = static_cast<float>(in[1][i] + r + (s - 0.5) * 2.0 * l);
                }
            }
        });
    });
}
