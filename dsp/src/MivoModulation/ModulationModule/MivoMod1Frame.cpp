#include "MivoModulation/ModulationModule/MivoMod1Frame.h"

#include "Core/ClearStates.h"
#include "Core/LibCommon.h"
#include "Core/StringFormat.h"
#include "MivoModulation/ModulationModule/ModulationKnobRows.h"

namespace
{
// Mix, wave and rate before the depth that follows the rate, as the pedal has always set them.
constexpr int kOrder[MivoMod1Frame::Count] = {0, 5, 1, 2, 3, 7, 8, 9, 10, 4, 6, 11, 12};
// The knobs a tempo change applies again, in this order.
constexpr int kTempoKnobs[] = {0, 5, 1, 2, 3, 7, 8, 9, 10};
} // namespace

MivoMod1Frame::MivoMod1Frame(const ParameterRow* rows) : FxBase(rows, Count)
{
    secondValues.growTo(kMaxChunkSamples);
    for (Channel& ch : channels)
    {
        ch.wet.growTo(kMaxChunkSamples);
        ch.sweep.growTo(kMaxChunkSamples);
        for (FiltBiquad* f : {&ch.lowShelf, &ch.highShelf, &ch.lowCut})
            f->reserveBlock(kMaxChunkSamples);
    }
    setApplicationOrder(kOrder);
}

void MivoMod1Frame::restartLfos()
{
    sweep.reset();
    second.reset();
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
    case Sync:
        syncOn = x >= 0.5f;
        reapply(Rate);
        break;
    case Wave: sweep.setType(modknobs::waveType(x)); break;
    case Rate:
        if (syncOn)
        {
            storedNote = modknobs::syncedNoteValue(x);
            // The tempo is kept positive by setBpm.
            rate = 1.0f / notes.getBPMTime(storedNote, bpm());
        }
        else
        {
            rate = freeRate(x);
        }
        sweep.setRate(rate);
        rateChanged();
        break;
    case Level: level = modknobs::levelGain(x); break;
    case LowCut:
        for (Channel& ch : channels)
            ch.lowCut.setHP(0.0f, modknobs::lowCutHz(x), modknobs::kLowCutQ);
        break;
    case Tone:
        for (Channel& ch : channels)
        {
            ch.lowShelf.setLS(modknobs::toneLowShelfDb(x), modknobs::kToneHz, modknobs::kToneSlope);
            ch.highShelf.setHS(modknobs::toneHighShelfDb(x), modknobs::kToneHz, modknobs::kToneSlope);
        }
        break;
    default: applyOwnKnob(index, x); break;
    }
}

std::wstring MivoMod1Frame::customText(int index, float x)
{
    if (index == Wave)
        return sweep.getTypeName();
    if (index == Rate)
        return syncOn ? notes.getBPMName(storedNote) : modknobs::rateText(rate);
    return ownText(index, row(index).law.held(x));
}

std::wstring MivoMod1Frame::ownText(int, float x)
{
    return tenthsText(x);
}

void MivoMod1Frame::onBpmChanged()
{
    tempoChanging();
    for (int index : kTempoKnobs)
        reapply(index);
}

void MivoMod1Frame::reset()
{
    for (Channel& ch : channels)
        clearBrokenStates(ch.lowCut, ch.lowShelf, ch.highShelf);
    resetModule();
}

void MivoMod1Frame::runTone(Channel& ch, int n)
{
    float* wet = ch.wet.data;
    ch.lowShelf.vDSP_process(wet, wet, n);
    ch.highShelf.vDSP_process(wet, wet, n);
    ch.lowCut.vDSP_process(wet, wet, n);
}

void MivoMod1Frame::drawControls(int channelCount, int n)
{
    second.getVector(secondValues.data, n);
    if (channelCount == 1)
        sweep.getVector(channels[0].sweep.data, n);
    else
        sweep.getVectorsPeriodShift(channels[0].sweep.data, channels[1].sweep.data, n);
}

void MivoMod1Frame::runPiece(float* const* inputs, float* const* outputs, int at, int channelCount, int n)
{
    const float* in0 = inputs[0] + at;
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
        const float* dry = monoDry(in0);
        float* out = outputs[0] + at;
        for (int j = 0; j < n; ++j)
        {
            smoothedMix += (mix - smoothedMix) * 0.01f;
            smoothedLevel += (level - smoothedLevel) * 0.01f;
            out[j] = (smoothedMix * wetGain * wet0[j] + (1.0f - smoothedMix) * dry[j]) * smoothedLevel;
        }
        return;
    }
    float* out0 = outputs[0] + at;
    float* out1 = outputs[1] + at;
    for (int j = 0; j < n; ++j)
    {
        smoothedMix += (mix - smoothedMix) * 0.01f;
        smoothedLevel += (level - smoothedLevel) * 0.01f;
        const float left = (smoothedMix * wetGain * wet0[j] + (1.0f - smoothedMix) * in0[j]) * smoothedLevel;
        const float right = (smoothedMix * wetGain * wet1[j] + (1.0f - smoothedMix) * in1[j]) * smoothedLevel;
        out0[j] = left;
        out1[j] = right;
    }
}

void MivoMod1Frame::process(const ProcessParam& param)
{
    const int channelCount = param.iChannels;
    if (param.iSamples <= 0 || (channelCount != 1 && channelCount != 2))
        return;
    processWithFade(param.ppInputs, param.ppOutputs, param.iSamples, channelCount, [&] {
        forEachPiece(param.iSamples,
                     [&](int at, int n) { runPiece(param.ppInputs, param.ppOutputs, at, channelCount, n); });
    });
}
