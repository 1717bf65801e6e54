/*
 * Runs a drive pedal whose make-up comes from a DriveVoice: input gain, filters, distortion curve,
 * DC blocker, more filters, then a blend or an output level. prepareForRate() designs the filters,
 * applyParameter() sets the gains, and processChannel() uses both. All three test the same voice
 * fields, so a new optional stage needs its condition in each method that touches it.
 */
#include "Fx/Distortion/DrivePedalFrame.h"

#include "Core/ClearStates.h"
#include "Core/VectorOps.h"
#include "Fx/Distortion/DriveLaws.h"

DrivePedalFrame::DrivePedalFrame(const ParameterRow* table, int count, const DriveVoice& v)
    : FxBase(table, count), voice(v)
{
    inputLevel.setType(voice.inputTaper);
    outputLevel.setType(voice.outputTaper);
    curve.setShape(*voice.curve);
}

void DrivePedalFrame::prepareForRate()
{
    curve.prepareForRate();
    highPass.setHPF(voice.highPassHz);
    if (voice.preLowPassHz > 0.0f)
        preLow.setLPF(voice.preLowPassHz);
    if (voice.dcPole > 0.0f)
        dcBlocker.DCBlockSet(voice.dcPole);
    else
        dcBlocker.DCBlockSetFc(voice.dcCornerHz);
    // A slot marked kOwnCorner is skipped here but still runs in processChannel(), so the pedal
    // has to set that corner itself.
    for (int i = 0; i < voice.postLowPassCount; ++i)
        if (voice.postLowPassHz[i] != DriveVoice::kOwnCorner)
            postLow[i].setLPF(voice.postLowPassHz[i]);
    for (int i = 0; i < voice.sectionCount; ++i)
    {
        const DriveSection& s = voice.sections[i];
        if (s.kind == DriveSection::Peak)
            sections[i].setPK(s.gainDb, s.hz, s.q);
        else if (s.kind == DriveSection::LowShelf)
            sections[i].setLS(s.gainDb, s.hz, s.q);
    }
    // Every rate has a table: the stored one or one built from the set's rows.
    // The base re-applies the tone knob right after, so the split follows the new rate.
    if (voice.tone != nullptr)
        tone.setKnobTables(*voice.tone);
}

void DrivePedalFrame::applyParameter(int index, float x)
{
    // The first match wins; an index that matches no knob of the voice goes to applyOwnKnob().
    if (index == voice.inputKnob)
    {
        if (voice.inputTaper == DriveVoice::kDriveGain)
            drive = driveGain(x);
        else
            inputLevel.setKnob(x);
    }
    else if (index == voice.toneKnob && voice.tone != nullptr)
        tone.setKnob(x);
    else if (index == voice.outputKnob)
        outputLevel.setTarget(taperGain(voice.outputTaper, voice.outputScale * x));
    else if (index == voice.blendKnob)
        blend = x;
    else
        applyOwnKnob(index, x);
}

void DrivePedalFrame::processChannel(float* in, float* out, int n)
{
    // Either branch fills out, and the later stages work in place on it. The blend reads in again
    // at the end, so a voice with a blend knob needs separate buffers.
    if (voice.inputTaper == DriveVoice::kDriveGain)
        vops::scale(in, drive, out, n);
    else
        inputLevel.process(in, out, n);
    highPass.HPF_Process(out, out, n);
    if (voice.preLowPassHz > 0.0f)
        preLow.LPF_Process(out, out, n);
    curve.process(out, n);
    dcBlocker.DCBlockProcess(out, out, n);
    for (int i = 0; i < voice.postLowPassCount; ++i)
        postLow[i].LPF_Process(out, out, n);
    if (voice.sectionCount > 0)
    {
        // Three pointers are all the cascade gets, so sectionCount must not exceed 3.
        FiltBiquad* chain[3] = {&sections[0], &sections[1], &sections[2]};
        FiltBiquad::processCascade(chain, voice.sectionCount, out, out, n);
    }
    if (voice.tone != nullptr)
        tone.process(out, out, n);
    // A voice with a blend knob bypasses outputLevel. The two shares add up to 1: a blend of 0.25
    // mixes a quarter wet with three quarters dry.
    if (voice.blendKnob != DriveVoice::kNoKnob)
    {
        // The dry side is the block's input as it arrived (after the power fade-in).
        const float wet = blend;
        const float dry = 1.0f - blend;
        for (int i = 0; i < n; ++i)
            out[i] = wet * out[i] + dry * in[i];
    }
    else
        outputLevel.process(out, out, n);
}

void DrivePedalFrame::reset()
{
    // The input and output levels are not in this list, so they keep their gains.
    clearStates(highPass, preLow, dcBlocker, curve, postLow, sections, tone);
}
