/*
 * Plays a single channel through a cabinet chosen by code, with the sound shared between two
 * members: the stage turns the code into a row and handles level, microphone, position and blend,
 * while the simulator holds the response for that row. prepareApply looks the row up ahead and
 * applyParameter selects it. In process the stage calls back into the simulator through a lambda
 * for the filtering itself.
 */
#include "mivoAmp/mivoCab.h"

#include "Core/ClearStates.h"

namespace
{
// Cabinet off, level at its middle.
constexpr ParameterRow kMivoCabParameters[mivoCab::Count] = {
    {nullptr, 0.0f, law::tenths()}, {nullptr, 0.0f, law::tenths()}, {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.0f, law::tenths()}, {nullptr, 0.0f, law::tenths()}, {nullptr, 0.0f, law::tenths()},
};
} // namespace

mivoCab::mivoCab() : FxBase(kMivoCabParameters, Count)
{
    start();
}

void mivoCab::prepareApply(int index, float x)
{
    if (index != Cabinet)
        return;
    // An unknown code plays row 0, as a known one without a stored response.
    cab.prepareType(static_cast<unsigned>(LegacyCabStage::choiceOf(x).cabSimRow));
}

void mivoCab::applyParameter(int index, float x)
{
    switch (index)
    {
    case Cabinet:
    {
        const LegacyCabStage::CodeChoice choice = cabinet.selectCode(x);
        cab.setType(static_cast<unsigned>(choice.cabSimRow));
        // Only an exact 0 bypasses the cabinet; the code is still selected in both members.
        cabinetOff = x == 0.0f;
        break;
    }
    case Microphone: cabinet.setMicrophone(x); break;
    case Level: cabinet.setLevel(x); break;
    case PositionX:
    // Both coordinates are read back, since the stage takes the position as a pair.
    case PositionY: cabinet.setPosition(value(PositionX), value(PositionY)); break;
    case Blend: cabinet.setBlend(x); break;
    default: break;
    }
}

void mivoCab::prepareForRate()
{
    cabinet.onSampleRateChanged();
}

void mivoCab::process(const ProcessParam& param)
{
    const int samples = param.iSamples;
    if (samples <= 0 || param.iChannels < 1)
        return;
    processWithFade(param.ppInputs, param.ppOutputs, samples, 1, [&] {
        forEachPiece(samples, [&](int at, int n) {
            const float* in = param.ppInputs[0] + at;
            float* out = param.ppOutputs[0] + at;
            // Level advances once per piece, ahead of the bypass, so it keeps moving while the
            // cabinet is off.
            const float level = cabinet.advanceLevel();
            if (cabinetOff)
            {
                for (int i = 0; i < n; ++i)
                    out[i] = level * in[i];
                // Leaves this piece only; the next one still runs.
                return;
            }
            const float mix = cabinet.advanceMix();
            cabinet.process(in, out, n, level, mix, [&](const float* x, float* y, int count) {
                cab.vDSP_firProcess(x, y, static_cast<unsigned>(count));
            });
        });
    });
}

void mivoCab::reset()
{
    clearStates(cab, cabinet);
}
