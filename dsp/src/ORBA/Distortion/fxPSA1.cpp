/*
 * Runs a two-stage preamp: input gain and four filters, two curves at twice the rate, three more
 * filters, then a blend with the dry input and a level. applyParameter redesigns the filters at
 * once, but Drive, Blend and Level only set goals. processChannel moves the stage gains once per
 * block and blend and level once per sample. The last loop still reads in, so in must not be
 * overwritten before it.
 */
#include "ORBA/Distortion/fxPSA1.h"

#include "Core/Glide.h"
#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "mivoAmp/PreampTables.h"

namespace
{
constexpr ParameterRow kPSA1Knobs[fxPSA1::KnobCount] = {
    {nullptr, 0.6f, law::tenths()}, {nullptr, 0.25f, law::tenths()}, {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.7f, law::tenths()}, {nullptr, 0.3f, law::tenths()},  {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()},  {nullptr, 0.3f, law::tenths()},
    {nullptr, 1.0f, law::tenths()}, {nullptr, 0.5f, law::tenths()},
};

constexpr int kPSA112AX7 = 0;
constexpr float kStageOffset = 0.1f;
constexpr float kDcCornerHz = 30.0f;
constexpr float kStageGainStep = 0.5f; // per block
// Fixed base and trim of each stage gain (dB), in StageGain order.
constexpr float kBaseDb[fxPSA1::StageGainCount] = {-3.0f, -3.0f, 0.0f, 16.0f};
constexpr float kTrimDb[fxPSA1::StageGainCount] = {0.0f, 3.0f, 0.0f, -3.0f};
} // namespace

fxPSA1::fxPSA1() : FxBase(kPSA1Knobs, KnobCount)
{
    for (AudioNonLinearCurve* c : {&stage1, &stage2})
    {
        c->setBias(kStageOffset);
        c->poly4SetCurve(kPSA112AX7);
    }
    // Filled once, at a fixed 44100 Hz, and before prepareForRate hands its address to inputGain.
    computeKnobTable(kGainJCM800, 44100.0f, inputTable);
    start();
}

void fxPSA1::prepareForRate()
{
    stage.prepareForRate();
    dcBefore.DCBlockSetFc(kDcCornerHz);
    // Between the stages at twice the rate: half the corner at the base rate.
    dcBetween.DCBlockSetFc(kDcCornerHz / 2.0f);
    dcAfter.DCBlockSetFc(kDcCornerHz);
    inputGain.setKnobData(&inputTable);
}

void fxPSA1::updateGain(float drive)
{
    // With base and trim added, the four gains are 12 * drive - 9, 24 * drive - 9, 0 and 13 dB.
    // Drive at 0.5 gives -3 and +3 dB for the first two; the others do not move.
    const float contribution[StageGainCount] = {static_cast<float>(12.0 * drive - 6.0),
                                                static_cast<float>(24.0 * drive - 9.0), 0.0f, 0.0f};
    for (int i = 0; i < StageGainCount; ++i)
    {
        stageDb[i] = kBaseDb[i] + kTrimDb[i] + contribution[i];
        stageTarget[i] = static_cast<float>(dbToGainDouble(stageDb[i]));
    }
}

void fxPSA1::applyParameter(int index, float x)
{
    switch (index)
    {
    case InputGain: inputGain.setKnob(x); break;
    case LowCut: sections[LowCutSection].setHP(0.0f, 180.0f * x + 20.0f, 0.7f); break;
    // The three mid bands run from -6 to +12 dB and are flat at one third, not at half.
    case LowMid: sections[LowMidShelf].setLS(18.0f * x - 6.0f, 200.0f, 2.0f); break;
    case Mid: sections[MidPeak].setPK(18.0f * x - 6.0f, 800.0f, 1.0f); break;
    case UpperMid: sections[UpperMidPeak].setPK(18.0f * x - 6.0f, 1500.0f, 2.0f); break;
    case Drive: updateGain(x); break;
    case Bass: sections[BassShelf].setLS(24.0f * x - 12.0f, 150.0f, 3.0f); break;
    case Treble: sections[TrebleShelf].setHS(24.0f * x - 12.0f, 3000.0f, 3.0f); break;
    // Turning this up opens the top: 2000 Hz at 0, 10000 Hz at 1.
    case HighCut: sections[HighCutSection].setLP(0.0f, 8000.0f * x + 2000.0f, 1.0f); break;
    case Blend: blendGoal = x; break;
    case Level: levelGoal = static_cast<float>(dbToGainDouble(24.0f * x - 12.0f)); break;
    default: break;
    }
}

void fxPSA1::processChannel(float* in, float* out, int n)
{
    // One step per block, so a gain change takes longer in time when blocks are longer.
    for (int i = 0; i < StageGainCount; ++i)
        stageGain[i] = gliderule::InFloat::next(stageGain[i], stageTarget[i], kStageGainStep);
    stage1.setPreGain(stageGain[Stage1Input]);
    stage1.setPostGain(stageGain[Stage1Output]);
    stage2.setPreGain(stageGain[Stage2Input]);
    stage2.setPostGain(stageGain[Stage2Output]);

    inputGain.process(in, out, n);
    FiltBiquad* before[] = {&sections[LowCutSection], &sections[LowMidShelf], &sections[MidPeak],
                            &sections[UpperMidPeak]};
    FiltBiquad::processCascade(before, 4, out, out, n);
    dcBefore.DCBlockProcess(out, out, n);
    stage.run(out, n, [this](float* w, int m) {
        stage1.vDSP_poly4BiasProcess(w, w, m);
        // Takes out the offset left by the biased first curve, so that it does not shift the
        // second curve's working point.
        dcBetween.DCBlockProcess(w, w, m);
        stage2.vDSP_poly4BiasProcess(w, w, m);
    });
    dcAfter.DCBlockProcess(out, out, n);
    FiltBiquad* after[] = {&sections[BassShelf], &sections[TrebleShelf], &sections[HighCutSection]};
    FiltBiquad::processCascade(after, 3, out, out, n);
    for (int i = 0; i < n; ++i)
    {
        blendNow = gliderule::InDouble::next(blendNow, blendGoal, 0.01);
        levelNow = gliderule::InDouble::next(levelNow, levelGoal, 0.01);
        // Level scales the dry part too, so it still sets the output with blend at 0.
        out[i] = ((1.0f - blendNow) * in[i] + blendNow * out[i]) * levelNow;
    }
}

void fxPSA1::reset()
{
    // The gliding gains, blend and level are not filter states, so they keep their values across a
    // reset.
    clearBrokenStates(inputGain, sections, dcBefore, dcBetween, dcAfter);
}
