/*
 * Runs one booster chain whose shape comes from a voice record: knob changes are matched to the
 * voice's knob numbers, and processChannel skips the parts the voice leaves out. The volume knob
 * only sets a goal, which the audio loop approaches.
 */
#include "ORBA/Distortion/BoosterChainFrame.h"

#include "Core/Glide.h"
#include "Core/ClearStates.h"
#include "Core/Decibels.h"

// The voice is kept by reference, so it must outlive the effect.
BoosterChainFrame::BoosterChainFrame(const ParameterRow* table, int count, const BoosterChainVoice& v)
    : FxBase(table, count), voice(v)
{
    stage.setCurvePreGain(voice.curvePreGain);
}

void BoosterChainFrame::prepareForRate()
{
    stage.prepareForRate();
    if (voice.inputHighPassHz > 0.0f)
        inputHighPass.setHPF(voice.inputHighPassHz);
}

void BoosterChainFrame::applyParameter(int index, float x)
{
    // Shared by volume and both shelves: 0.5 gives 0 dB, 0.7 gives +4.8 dB.
    const float db = 24.0f * x - 12.0f;
    if (index == voice.gainKnob)
        stage.setBoost(static_cast<float>(voice.gainKnobScale * static_cast<double>(x)));
    else if (index == voice.volumeKnob)
        volumeGoal = voice.volumePowerInFloat ? dbToGain(db) : static_cast<float>(dbToGainDouble(db));
    else if (index == voice.bassKnob)
        bass.setLS(db, 100.0f, 4.0f);
    else if (index == voice.trebleKnob)
        treble.setHS(db, 3000.0f, 4.0f);
    else if (index == voice.toneKnob)
        toneLow.setLPF(8500.0f * x + 1500.0f);
    else
        applyOwnKnob(index, x);
}

void BoosterChainFrame::processChannel(float* in, float* out, int n)
{
    if (voice.inputHighPassHz > 0.0f)
    {
        inputHighPass.HPF_Process(in, out, n);
        stage.process(out, out, n);
    }
    else
    {
        stage.process(in, out, n);
    }
    // A null entry marks a section this voice does not have.
    FiltBiquad* sections[] = {voice.bassKnob != BoosterChainVoice::kNoKnob ? &bass : nullptr,
                              voice.trebleKnob != BoosterChainVoice::kNoKnob ? &treble : nullptr, voicingSection()};
    FiltBiquad::processCascade(sections, 3, out, out, n);
    if (voice.toneKnob != BoosterChainVoice::kNoKnob)
        toneLow.process(out, out, n);
    for (int i = 0; i < n; ++i)
    {
        // Starts from 0, so the sound fades in: with a goal of 1 the first gains are 0.01 and
        // 0.0199.
        volumeNow = gliderule::InDouble::next(volumeNow, volumeGoal, 0.01);
        out[i] = volumeNow * out[i];
    }
}

void BoosterChainFrame::reset()
{
    clearBrokenStates(inputHighPass, toneLow, stage, bass, treble);
}
