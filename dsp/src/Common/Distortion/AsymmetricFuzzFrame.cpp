/*
 * Runs a fuzz chain whose corners and options come from a voice row held by reference, so that row
 * must outlive the frame. prepareForRate designs the rate-dependent filters, applyParameter moves
 * the gains and the shelf, and processChannel filters in into out and then works there in place.
 */
#include "Common/Distortion/AsymmetricFuzzFrame.h"

#include "Common/Distortion/ToneKnobTables.h"
#include "Core/ClearStates.h"
#include "Core/VectorOps.h"
#include "Curves/AsymmetricClipCurve.h"

void asymmetricClipHeld(float* io, int n)
{
    vops::clip(io, -1.0f, 1.0f, io, n);
    asymmetricClipBlock(io, io, n);
}

AsymmetricFuzzFrame::AsymmetricFuzzFrame(const ParameterRow* table, int count, const AsymmetricFuzzVoice& v)
    : FxBase(table, count), voice(v)
{
    drive.setType(3);
    level.setType(3);
}

void AsymmetricFuzzFrame::prepareForRate()
{
    stage.prepareForRate();
    highPass.setHPF(voice.inputHighPassHz);
    lowPass.setLPF(voice.postLowPassHz);
    postHighPass.setHPF(kPostHighPassHz);
    // Every rate has a fuzzVol table: the stored one or one built from its rows.
    if (voice.fuzzTable)
        fuzz.setKnobTables(kFuzzVol);
}

void AsymmetricFuzzFrame::applyParameter(int index, float x)
{
    // The first match wins: an index the voice gave to two controls would move only the earlier
    // one in this chain.
    if (index == voice.driveKnob)
    {
        // Only the gain stage that processChannel runs for this voice is moved.
        if (voice.fuzzTable)
            fuzz.setKnob(x);
        else
            drive.setKnob(x);
    }
    else if (index == voice.levelKnob)
        level.setKnob(x);
    else if (index == voice.shelf.knob)
        voice.shelf.design(shelf, x);
}

void AsymmetricFuzzFrame::processChannel(float* in, float* out, int n)
{
    highPass.HPF_Process(in, out, n);
    if (voice.fuzzTable)
        fuzz.process(out, out, n);
    else
        drive.process(out, out, n);
    beforeCurve(out, n);
    // The curve is called with 2n samples, not n.
    stage.run(out, n, asymmetricClipHeld);
    postHighPass.HPF_Process(out, out, n);
    lowPass.LPF_Process(out, out, n);
    const bool shelved = voice.shelf.kind != KnobBand::None;
    if (shelved && !voice.shelfAfterLevel)
        shelf.process(out, out, n);
    beforeLevel(in, out, n);
    level.process(out, out, n);
    if (shelved && voice.shelfAfterLevel)
        shelf.process(out, out, n);
    vops::scale(out, kOutputScale, out, n);
}

void AsymmetricFuzzFrame::reset()
{
    clearBrokenStates(highPass, postHighPass, lowPass, fuzz, shelf);
}
