#include "mivoAmp/PreampFrame.h"

#include "Core/ClearStates.h"
#include "mivoAmp/PreampLaws.h"

namespace
{
constexpr float kInitialBias = 0.1f;
// Fixed corner of the blockers that take the curves' rectified DC away.
constexpr float kDcCornerHz = 30.0f;

void loadCurve(AudioNonLinearCurve& curve)
{
    // Row 0 (12AX7) at the resting bias; the gains are replaced every block.
    curve.setPoly4Bias(1.0f, 1.0f, kInitialBias, s_preTubeDatabase[0]);
}
} // namespace

PreampFrame::PreampFrame(const ParameterRow* table, int count, float smoothing) : FxBase(table, count)
{
    loadCurve(core.firstCurve);
    loadCurve(core.secondCurve);
    for (auto& s : smoothers)
        s.setSmoothCoeff(smoothing);
}

void PreampFrame::setUpCore(const KnobRows& knobPoints)
{
    core.setUpForRate();
    dc1.DCBlockSetFc(kDcCornerHz);
    // DC2 runs at the doubled rate, so its corner is halved against the base rate.
    core.setBlocker(kDcCornerHz / kOversampling);
    dc3.DCBlockSetFc(kDcCornerHz);
    dcCornerHz = kDcCornerHz;
    // The knob's table is formed from its gains and corners at whatever rate runs.
    knob.setKnobRows(knobPoints);
}

void PreampFrame::selectTubeA(int row)
{
    if (row >= 0 && row < kPreampTubeCount)
    {
        core.firstCurve.poly4SetCurve(row);
        tubeRowA = row;
    }
    updateGain();
}

void PreampFrame::selectTubeB(int row)
{
    if (row >= 0 && row < kPreampTubeCount)
    {
        core.secondCurve.poly4SetCurve(row);
        tubeRowB = row;
        lowCutRangeHz = kPreampTubes[row].lowCutRange;
    }
    updateGain();
}

void PreampFrame::setBiasKnob(float x)
{
    bias = preamplaw::bias(x);
    // Re-centre both curves on the new operating point, so silence stays silent.
    core.firstCurve.poly4UpdateDCtoTargetBias(bias);
    core.secondCurve.poly4UpdateDCtoTargetBias(bias);
    core.firstCurve.setBias(bias);
    core.secondCurve.setBias(bias);
}

void PreampFrame::setStages(const PreampStageGains& gains)
{
    stages = gains;
    updateGain();
}

void PreampFrame::setLevels(float intoA, float intoB, float outOfB)
{
    levelIntoA = intoA;
    levelIntoB = intoB;
    levelOutOfB = outOfB;
    updateGain();
}

void PreampFrame::setInputDcCorner(float hz)
{
    dcCornerHz = hz;
    dc1.DCBlockSetFc(hz);
    core.setBlocker(hz / kOversampling);
}

void PreampFrame::updateGain()
{
    const PreampTube& a = kPreampTubes[tubeRowA];
    const PreampTube& b = kPreampTubes[tubeRowB];
    targets[0] = preamplaw::gainOfDb(levelIntoA + a.inA + stages.preA);
    targets[1] = preamplaw::gainOfDb(levelIntoB + b.inB + stages.preB);
    targets[2] = preamplaw::gainOfDb(stages.postA + a.outA);
    targets[3] = preamplaw::gainOfDb(levelOutOfB + b.outB + stages.postB);
}

void PreampFrame::beginBlock(int)
{
    for (int i = 0; i < 4; ++i)
        smoothed[i] = smoothers[i].processSmooth(targets[i]);
    core.firstCurve.setPreGain(smoothed[0]);
    core.firstCurve.setPostGain(smoothed[2]);
    core.secondCurve.setPreGain(smoothed[1]);
    core.secondCurve.setPostGain(smoothed[3]);
}

void PreampFrame::reset()
{
    clearStates(knob, dc1, dc3, core);
}
