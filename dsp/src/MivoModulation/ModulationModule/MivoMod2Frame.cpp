/*
 * Renders each piece in a fixed order: the main LFO is drawn first, fillWet builds the wet
 * channels with those values at hand, the tone filters them in place and the output stage blends
 * them with the input. A reset or a tempo change restarts both LFOs and then applies stored knobs
 * again, so the knob settings land on top of what prepareLfos sets.
 */
#include "MivoModulation/ModulationModule/MivoMod2Frame.h"

#include "Core/LibCommon.h"
#include "MivoModulation/ModulationModule/ModulationBlock.h"
#include "MivoModulation/ModulationModule/ModulationKnobRows.h"

namespace
{
// The knobs a restart applies again, in this order (knob 0 applies knob 2 once more).
constexpr int kRestartKnobs[] = {0, 5, 1, 7, 2, 3, 4};
} // namespace

MivoMod2Frame::MivoMod2Frame(const ParameterRow* rows, Traits moduleTraits)
    : ModulationPedalBase(rows, Count), traits(moduleTraits)
{
    // These buffers are sized once here, so a piece may hold no more than kMaxChunkSamples
    // samples.
    for (AutoBuffer* b : {&mainValues, &auxValues, &wet[0], &wet[1]})
        b->growTo(kMaxChunkSamples);
    for (TiltTone& t : tone)
        t.reserveBlock(kMaxChunkSamples);
    setApplicationOrder(modknobs::kSecondSetOrder);
}

void MivoMod2Frame::restartLfos()
{
    for (LFO* lfo : {&main, &aux})
    {
        lfo->reset();
        lfo->setSampleRate(LibCommon::sampleRate);
    }
    prepareLfos();
}

void MivoMod2Frame::prepareForRate()
{
    // The knobs follow from the base, in the frame's order.
    restartLfos();
}

void MivoMod2Frame::onBpmChanged()
{
    restartLfos();
    // Level and Tone are left out: they set only the output stage and the shelves, which the
    // restart leaves alone. Rate comes after wave and duty although Sync has already applied it
    // once.
    for (int index : kRestartKnobs)
        reapply(index);
}

void MivoMod2Frame::reset()
{
    for (TiltTone& t : tone)
        t.clearBrokenStates();
    // The wet share climbs by 1 % of the remaining distance per sample, so a target of 1 gives
    // 0.01, then 0.0199. The smoothed level keeps its current value.
    output.smoothedMix = 0.0f;
    onBpmChanged();
}

void MivoMod2Frame::applyParameter(int index, float x)
{
    switch (index)
    {
    case Sync: applySync(x); break;
    case Wave: main.setType(traits.waveLfoType(x)); break;
    case Rate: main.setRate(rateOfKnob(x, traits.freeRateScale * x)); break;
    case Level: output.level = modknobs::levelGain(x); break;
    case Duty: main.setDuty(x); break;
    case Tone:
        for (TiltTone& t : tone)
            t.design(x);
        break;
    default: applyOwnKnob(index, x); break;
    }
}

std::wstring MivoMod2Frame::customText(int index, float x)
{
    if (index == Wave)
        return main.getTypeName();
    if (index == Rate)
        return rateKnob.text();
    return FxBase::customText(index, x);
}

void MivoMod2Frame::runPiece(float* const* inputs, float* const* outputs, int at, int channels, int n)
{
    const float* in0 = inputs[0] + at;
    // With one channel this is the same pointer as in0, so fillWet gets two valid inputs.
    const float* in1 = inputs[channels - 1] + at;
    main.getVector(mainValues.data, n);
    fillWet(in0, in1, channels, n);
    for (int c = 0; c < channels; ++c)
        tone[c].run(wet[c].data, n);
    if (channels == 1)
    {
        output.writeMono(monoWet(n), in0, outputs[0] + at, n);
        return;
    }
    const float* const wetPair[2] = {wet[0].data, wet[1].data};
    const float* const dry[2] = {in0, in1};
    float* const out[2] = {outputs[0] + at, outputs[1] + at};
    output.writeStereo(wetPair, dry, out, n);
}

void MivoMod2Frame::process(const ProcessParam& param)
{
    processOneOrTwoChannels(
        *this, param, [&](int at, int channels, int n) { runPiece(param.ppInputs, param.ppOutputs, at, channels, n); });
}
