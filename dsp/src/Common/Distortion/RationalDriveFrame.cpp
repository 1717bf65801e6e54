/*
 * Runs a drive chain described by a voice row, which is kept by reference and must outlive the
 * frame. prepareForRate designs what depends on the rate alone, applyParameter moves the tapers,
 * tone and knob-driven bands, and processChannel works in place in out once the input stage has
 * filled it, skipping optional stages the voice leaves out.
 */
#include "Common/Distortion/RationalDriveFrame.h"

#include "Core/ClearStates.h"
#include "Core/VectorOps.h"

RationalDriveFrame::RationalDriveFrame(const ParameterRow* table, int count, const RationalDriveVoice& v)
    : FxBase(table, count), voice(v)
{
    drive.setType(voice.driveTaper);
    level.setType(3);
    loadRationalShape(curve, voice.curve);
}

void RationalDriveFrame::prepareForRate()
{
    stage.prepareForRate();
    if (voice.highPassHz > 0.0f)
        highPass.setHPF(voice.highPassHz);
    // The default dcPole is 0.997, so dcCornerHz counts only in a voice that sets the pole to 0.
    if (voice.dcPole > 0.0f)
        dcBlocker.DCBlockSet(voice.dcPole);
    else
        dcBlocker.DCBlockSetFc(voice.dcCornerHz);
    if (voice.lowPassHz > 0.0f)
        lowPass.setLPF(voice.lowPassHz);
    for (int i = 0; i < voice.preBandCount; ++i)
        voice.preBands[i].design(preBands[i], 0.0f);
    // Knob-driven bands are left out here because their gain needs a knob value, which
    // applyParameter supplies.
    for (int i = 0; i < voice.bandCount; ++i)
        if (voice.bands[i].knob == KnobBand::kFixed)
            voice.bands[i].design(bands[i], 0.0f);
    // Every rate has a table: the stored one or one built from the set's rows.
    if (voice.tone != nullptr)
        tone.setKnobTables(*voice.tone);
}

void RationalDriveFrame::applyParameter(int index, float x)
{
    if (index == voice.driveKnob)
        drive.setKnob(x);
    else if (index == voice.levelKnob)
    {
        // A scaled knob reaches past 1 on the audio curve (the taper would clamp it).
        if (voice.levelKnobScale == 1.0)
            level.setKnob(x);
        else
            level.setTarget(taperGain(3, static_cast<float>(voice.levelKnobScale * x)));
    }
    else if (index == voice.toneKnob && voice.tone != nullptr)
        tone.setKnob(x);
    bool mapped = index == voice.driveKnob || index == voice.levelKnob || index == voice.toneKnob;
    // The bands are searched even after a match above, since one knob may move a taper and several
    // bands together; applyOwnKnob gets only an index that nothing here claimed.
    for (int i = 0; i < voice.bandCount; ++i)
        if (voice.bands[i].knob == index)
        {
            voice.bands[i].design(bands[i], x);
            mapped = true;
        }
    if (!mapped)
        applyOwnKnob(index, x);
}

void RationalDriveFrame::setCurveGains(float pre, float post)
{
    curve.setPreGain(pre);
    curve.setPostGain(post);
}

void RationalDriveFrame::processChannel(float* in, float* out, int n)
{
    inputStage(in, out, n);
    if (voice.highPassHz > 0.0f)
        highPass.HPF_Process(out, out, n);
    if (voice.preBandCount > 0)
    {
        // Two slots, so preBandCount must not exceed 2.
        FiltBiquad* chain[2] = {&preBands[0], &preBands[1]};
        FiltBiquad::processCascade(chain, voice.preBandCount, out, out, n);
    }
    stage.run(out, n, [this](float* w, int m) { curve.vDSP_rationalProcess(w, w, m); });
    dcBlocker.DCBlockProcess(out, out, n);
    if (voice.lowPassHz > 0.0f)
        lowPass.LPF_Process(out, out, n);
    if (voice.bandCount > 0)
    {
        // bandCount must stay within these four slots. A band of kind None still runs in the
        // cascade, with the coefficients its owner gave it through ownBand.
        FiltBiquad* chain[4] = {&bands[0], &bands[1], &bands[2], &bands[3]};
        FiltBiquad::processCascade(chain, voice.bandCount, out, out, n);
    }
    if (voice.tone != nullptr)
        tone.process(out, out, n);
    level.process(out, out, n);
    if (voice.outputScale != 1.0f)
        vops::scale(out, voice.outputScale, out, n);
}

void RationalDriveFrame::reset()
{
    clearBrokenStates(highPass, dcBlocker, lowPass, preBands, bands, tone);
}
