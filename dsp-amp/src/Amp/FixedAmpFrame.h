#pragma once

#include "Amp/FixedAmpModel.h"
#include "AmpStages/OversampledCurvePair.h"
#include "AmpStages/PushPullPair.h"
#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Dynamics/PowerSupply.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Oversampling/AudioUpDn.h"
#include "Tables/GainKnob.h"
#include "Tables/Taper.h"
#include "Tables/Tonestack.h"
#include "ampLib/CabSim.h"

#include <string>

// The frame of every fixed amplifier model: input filters, knob-driven tone
// stages, waveshaping curves at twice the rate, tone stack, master taper,
// power-supply sag, output filters and cabinet, run in the order the model's
// data (FixedAmpModel) lists. A model is that data and a constructor.
class FixedAmpFrame : public FxBase
{
public:
    static constexpr int kMaxFilters = 14;

    // "Knob" for any index outside the model's knobs.
    std::wstring getParameterName(int index) override;
    // Each block first moves the gliding settings (fixed peaks, blend) one step.
    void process(float** inputs, float** outputs, int samples) override;
    using FxBase::process;
    // Clears every filter, convolution and envelope history; the knob glides
    // and the taper gains stay where they are.
    void reset() override;

    // Read-only views for tests.
    const GainKnob& preampKnob() const { return preamp; }
    const GainKnob& presenceKnob() const { return presence; }
    const Taper& preampTaper() const { return preampVolume; }
    const Taper& masterTaper() const { return master; }
    const Tonestack& tonestack() const { return stack; }
    const CabSim& cabinet() const { return cab; }
    const AudioNonLinearCurve& curve(int i) const { return i == 0 ? section.firstCurve : section.secondCurve; }
    const PowerSupply& powerSupply() const { return sag; }
    const FixedAmpModel& data() const { return model; }
    // Whether filter i of the model's list runs with the switch as it stands.
    bool filterRuns(int i) const;
    const FiltBiquad& biquad(int i) const { return biquads[i]; }
    bool switchOn() const;
    // Whether the stages of `section` run with its switch as it stands.
    bool sectionRuns(Section section) const;
    float outputLevel() const { return outputGain; }
    const FiltBiquad& iirSection(int i) const { return iirSections[i]; }
    float blendValue() const { return blendT; }

protected:
    explicit FixedAmpFrame(const FixedAmpModel& model);

    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    // A frequency knob of a Custom law reads as its frequency in Hz.
    std::wstring customText(int index, float value) override;

private:
    void designFilter(int i);
    void installKnobTables();
    void installPreampTables();
    void setCabinet();
    void setCurves(bool switched);
    void applySwitch();
    void applyStack();
    int indexOf(KnobRole role) const;
    float valueOf(KnobRole role) const;
    void runStage(const ChainStage& stage, float* io, int n);
    void runFilters(int group, float* io, int n);
    void runPushPull(float* io, int n);
    void stepGlides();
    void runBlend(float* io, int n);
    void runChannelCurves(float* io, int n);
    void setFirstCurveDrive(float x);
    float filterGain(const FilterSetting& f, float gainDb) const;
    float switchValue(const FilterSetting& f) const;

    const FixedAmpModel& model;
    FiltOnePole onePoles[kMaxFilters];
    FiltBiquad biquads[kMaxFilters];
    GainKnob preamp, presence;
    Taper preampVolume, master;
    OversampledCurvePair section;
    PushPullPair pair;
    AudioUpDn upDown;
    AutoBuffer pushPullWork;
    FiltOnePole dcBlocker;
    Tonestack stack;
    PowerSupply sag;
    CabSim cab;
    FiltBiquad iirSections[kCabIIRSectionCount];
    AutoBuffer dry;
    float blendT = 0.0f; // a new model starts from the dry signal
    bool blockStarting = false;
    bool cabinetChosen = false;
    float outputGain = 1.0f;
};
