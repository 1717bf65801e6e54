#pragma once

#include "AmpStages/OversampledCurvePair.h"
#include "Core/FxBase.h"
#include "Filters/FiltOnePole.h"
#include "Tables/GainKnob.h"
#include "Tables/KnobTable.h"
#include "mivoAmp/PreampTables.h"

// The frame of every preamp voicing: a table-driven gain knob feeding two
// biased quartic triode curves that run at twice the sample rate between the
// anti-alias filters, with DC blockers before (DC1), between (DC2) and after
// (DC3) them, and four smoothed gains into and out of the curves. A voicing
// adds its tone filters around this core and maps its own knobs onto it.
class PreampFrame : public FxBase
{
public:
    static constexpr int kOversampling = OversampledCurvePair::kFactor;

    // Clears the core's filter histories; the gain smoothers keep gliding.
    void reset() override;

    // Read-only views for tests and diagnostics.
    int tubeA() const { return tubeRowA; }
    int tubeB() const { return tubeRowB; }
    float lowCutRange() const { return lowCutRangeHz; }
    float lowCutHz() const { return dcCornerHz; }
    float biasValue() const { return bias; }
    const PreampStageGains& stageGains() const { return stages; }
    // preA, preB, postA, postB: the linear gains the smoothers move toward.
    const float* targetGains() const { return targets; }
    const float* smoothedGains() const { return smoothed; }

protected:
    // `smoothing`: the share of the remaining distance the gains move per block.
    PreampFrame(const ParameterRow* table, int count, float smoothing);

    // Rate-dependent parts of the core: oversampling filters, the 30 Hz DC
    // blockers, and the gain knob's table for the running rate.
    void setUpCore(const KnobRows& knobPoints);

    // Tube of curve A or B by its row; a negative row selects nothing. These
    // and the stage and level setters refresh the target gains.
    void selectTubeA(int row);
    void selectTubeB(int row);
    void setBiasKnob(float x);
    void setStages(const PreampStageGains& gains);
    // dB added into curve A, into curve B and out of curve B.
    void setLevels(float intoA, float intoB, float outOfB);
    // The same level into both curves.
    void setLevel(float db) { setLevels(db, db, 0.0f); }
    // Corner of DC1 and DC2, the blockers on either side of the upsampler.
    void setInputDcCorner(float hz);
    const PreampTube& tubeOfB() const { return kPreampTubes[tubeRowB]; }

    // Start of a block: moves the gains one step.
    void beginBlock(int n);
    // Upsample out, AA1, curve A, DC2, `between` on the oversampled samples,
    // `second` (the second curve), AA2, decimate back into out.
    template <typename... Steps>
    void runCore(float* out, int n, Steps&&... steps)
    {
        core.run(out, n, steps...);
    }

    // runCore of this channel and `right`'s side by side; the steps take
    // (wL, wR, m) (OversampledCurvePair::runPair).
    template <typename... Steps>
    void runCorePair(PreampFrame& right, float* outL, float* outR, int n, Steps&&... steps)
    {
        core.runPair(right.core, outL, outR, n, steps...);
    }

    // runCorePair with `count` sections per channel as the step between the
    // curves, DC2 taken into their pass.
    void runCorePairThroughSections(PreampFrame& right, float* outL, float* outR, int n, FiltBiquad* const* sectionsL,
                                    FiltBiquad* const* sectionsR, int count)
    {
        core.runPairThroughSections(right.core, outL, outR, n, sectionsL, sectionsR, count);
    }

    GainKnob knob;
    FiltOnePole dc1, dc3;
    OversampledCurvePair core;

private:
    void updateGain();

    PreampStageGains stages = {0.0f, 0.0f, 0.0f, 0.0f};
    float levelIntoA = 0.0f, levelIntoB = 0.0f, levelOutOfB = 0.0f;
    int tubeRowA = 0, tubeRowB = 0;
    float lowCutRangeHz = 245.0f;
    float dcCornerHz = 30.0f;
    float bias = 0.1f;
    FiltOnePole smoothers[4];
    float targets[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float smoothed[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
