/*
 * Runs the block steps that a family of modulation modules shares, leaving the wet loop and the
 * remaining knobs to virtual hooks. For each piece of a block it draws the LFO values, fills the
 * wet buffers, calls runWet() and mixes wet and dry into the outputs. Rate changes and tempo
 * changes both notify the module, so that settings derived from the rate can follow.
 */
#include "MivoModulation/ModulationModule/MivoMod1Frame.h"

#include "Core/ClearStates.h"
#include "Core/LibCommon.h"
#include "Core/StringFormat.h"
#include "MivoModulation/ModulationModule/ModulationBlock.h"
#include "MivoModulation/ModulationModule/ModulationKnobRows.h"

namespace
{
// Mix, wave and rate before the depth that follows the rate, as the pedal has always set them.
constexpr int kMivoMod1FrameOrder[MivoMod1Frame::Count] = {0, 5, 1, 2, 3, 7, 8, 9, 10, 4, 6, 11, 12};
// The knobs a tempo change applies again, in this order.
constexpr int kTempoKnobs[] = {0, 5, 1, 2, 3, 7, 8, 9, 10};
} // namespace

MivoMod1Frame::MivoMod1Frame(const ParameterRow* rows) : ModulationPedalBase(rows, Count)
{
    // These buffers are sized once and runPiece() does not grow them, so a piece must not exceed
    // kMaxChunkSamples.
    secondValues.growTo(kMaxChunkSamples);
    for (Channel& ch : channels)
    {
        ch.wet.growTo(kMaxChunkSamples);
        ch.sweep.growTo(kMaxChunkSamples);
        ch.tone.reserveBlock(kMaxChunkSamples);
        ch.lowCut.reserveBlock(kMaxChunkSamples);
    }
    setApplicationOrder(kMivoMod1FrameOrder);
}

void MivoMod1Frame::restartLfos()
{
    sweep.reset();
    second.reset();
    // Comes after the resets so that rate, type and depth are in place whatever reset() leaves
    // behind.
    giveLfosRate();
}

void MivoMod1Frame::giveLfosRate()
{
    sweep.setSampleRate(LibCommon::sampleRate);
    second.setSampleRate(LibCommon::sampleRate);
    second.setType(6);
    second.setDepth(0.5f);
}

void MivoMod1Frame::applyParameter(int index, float x)
{
    switch (index)
    {
    case Sync: applySync(x); break;
    case Wave: sweep.setType(modknobs::waveType(x)); break;
    case Rate:
        sweep.setRate(rateOfKnob(x, freeRate(x)));
        // Called after setRate(), so a module that re-applies its knobs here works with the new
        // rate.
        rateChanged();
        break;
    case Level: output.level = modknobs::levelGain(x); break;
    case LowCut:
        // Both channels are designed even when only one is running, so a later stereo block finds
        // the second one current.
        for (Channel& ch : channels)
            ch.lowCut.setHP(0.0f, modknobs::lowCutHz(x), modknobs::kLowCutQ);
        break;
    case Tone:
        for (Channel& ch : channels)
            ch.tone.design(x);
        break;
    default: applyOwnKnob(index, x); break;
    }
}

std::wstring MivoMod1Frame::customText(int index, float x)
{
    if (index == Wave)
        return sweep.getTypeName();
    if (index == Rate)
        return rateKnob.text();
    return ownText(index, row(index).law.held(x));
}

std::wstring MivoMod1Frame::ownText(int, float x)
{
    return tenthsText(x);
}

void MivoMod1Frame::onBpmChanged()
{
    tempoChanging();
    // Knob4, Level, LowCut and Tone are not in the list and keep their settings through a tempo
    // change.
    for (int index : kTempoKnobs)
        reapply(index);
}

void MivoMod1Frame::reset()
{
    for (Channel& ch : channels)
    {
        clearBrokenStates(ch.lowCut);
        ch.tone.clearBrokenStates();
    }
    resetWetLoop();
}

// runPiece() does not call this, so a module that wants tone and low cut has to run it from its
// wet loop.
void MivoMod1Frame::runTone(Channel& ch, int n)
{
    float* wet = ch.wet.data;
    ch.tone.run(wet, n);
    ch.lowCut.vDSP_process(wet, wet, n);
}

void MivoMod1Frame::drawControls(int channelCount, int n)
{
    // The second LFO is drawn once per piece and its values serve both channels; only the main LFO
    // has a buffer per channel.
    second.getVector(secondValues.data, n);
    if (channelCount == 1)
        sweep.getVector(channels[0].sweep.data, n);
    else
        sweep.getVectorsPeriodShift(channels[0].sweep.data, channels[1].sweep.data, n);
}

void MivoMod1Frame::runPiece(float* const* inputs, float* const* outputs, int at, int channelCount, int n)
{
    const float* in0 = inputs[0] + at;
    // With one channel this is inputs[0] again, so inputs[1] is not touched in mono.
    const float* in1 = inputs[channelCount - 1] + at;
    drawControls(channelCount, n);
    float* wet0 = channels[0].wet.data;
    float* wet1 = channels[1].wet.data;
    if (channelCount == 1)
    {
        for (int j = 0; j < n; ++j)
            wet0[j] = in0[j];
    }
    else
    {
        // The stereo wet path always starts from the mono sum.
        for (int j = 0; j < n; ++j)
            wet0[j] = wet1[j] = (in0[j] + in1[j]) * 0.5f;
    }
    runWet(channelCount, n);

    if (channelCount == 1)
    {
        // monoDry() is asked after runWet(), so a module may return a dry signal that its wet loop
        // has prepared.
        output.writeMono(wet0, monoDry(in0), outputs[0] + at, n, wetGain);
        return;
    }
    const float* const wet[2] = {wet0, wet1};
    // The dry side keeps left and right apart, although the wet side starts from their mean.
    const float* const dry[2] = {in0, in1};
    float* const out[2] = {outputs[0] + at, outputs[1] + at};
    output.writeStereo(wet, dry, out, n, wetGain);
}

void MivoMod1Frame::process(const ProcessParam& param)
{
    // The block arrives in pieces, with at as the offset of each piece into the input and output
    // buffers.
    processOneOrTwoChannels(*this, param, [&](int at, int channelCount, int n) {
        runPiece(param.ppInputs, param.ppOutputs, at, channelCount, n);
    });
}
