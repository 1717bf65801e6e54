/*
 * Loads the booster curve and sets up the stage around it: taper and curve at construction, the DC
 * blocker poles in prepareForRate.
 */
#include "Common/Distortion/BoosterCurveStage.h"

namespace
{
constexpr float kBoosterCurveStageDcBlockerPole = 0.997f;
constexpr int kBoosterCurveStageAudioTaperType = 3;
} // namespace

void loadBoosterCurve(AudioNonLinearCurve& curve, float preGain)
{
    // At the default pre-gain the upper clip starts at x = 0.8 / 1.4125 = 0.566.
    curve.setRationalBias(preGain, 1.0f, 0.2f, -0.60028f, 1.0f, 0.49206388f, -2.206259f, 1.0f, -0.6478665f, 1.3620616f);
}

BoosterCurveStage::BoosterCurveStage()
{
    boost.setType(kBoosterCurveStageAudioTaperType);
    loadBoosterCurve(curve);
}

void BoosterCurveStage::prepareForRate()
{
    dcBefore.DCBlockSet(kBoosterCurveStageDcBlockerPole);
    dcAfter.DCBlockSet(kBoosterCurveStageDcBlockerPole);
}
