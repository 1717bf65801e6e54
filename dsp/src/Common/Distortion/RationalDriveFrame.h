#pragma once

#include "Common/Distortion/KnobBand.h"
#include "Common/Distortion/OversampledCurveStage.h"
#include "Common/Distortion/RationalCurveStage.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Tables/GainKnob.h"
#include "Tables/KnobTable.h"
#include "Tables/Taper.h"

// The shared rational drive curve (the TS9 curve) with the member's pre and
// post gain, its pole held off by the input limit: at pre gain 3 the pole sits
// at an input of 1.0521, at 1.75 at 1.80, which hot input at full drive reaches.
constexpr RationalShape rationalDriveCurve(float pre, float post)
{
    RationalShape shape = kTS9Curve;
    shape.pre = pre;
    shape.post = post;
    return shape;
}

// What tells one second-generation drive on the rational curve from another.
struct RationalDriveVoice
{
    static constexpr int kNoKnob = -1;

    int driveKnob = 0;
    int driveTaper = 3;
    float highPassHz = 0.0f; // one-pole input high-pass; 0: none
    int preBandCount = 0;    // fixed sections ahead of the curve
    KnobBand preBands[2] = {};
    RationalShape curve = rationalDriveCurve(1.0f, 1.0f);
    // DC blocker: pole R, or (R 0) a corner in Hz.
    float dcPole = 0.997f;
    float dcCornerHz = 0.0f;
    float lowPassHz = 0.0f; // one-pole post low-pass; 0: none
    int bandCount = 0;      // sections after it, fixed or moved by a knob
    KnobBand bands[4] = {};
    const KnobTableSet* tone = nullptr; // the table-driven tone (nullptr: none)
    int toneKnob = kNoKnob;
    int levelKnob = kNoKnob;
    double levelKnobScale = 1.0; // the level taper's knob is this times the value, formed in double
    float outputScale = 1.0f;
};

// The frame of the Roger Mayer drives and the second-generation Klon, DsOne,
// BK Tube Driver and ShredMaster: drive taper, optional input high-pass and
// fixed sections, the shared rational drive curve at twice the rate (both
// sides filtered), DC blocker, optional low-pass, the sections, the table tone,
// the level taper and a fixed output scale.
class RationalDriveFrame : public FxBase
{
public:
    // Finite filter states survive a power cycle; a state a non-finite sample
    // has broken is cleared.
    void reset() override;

    const Taper& driveTaper() const { return drive; }
    const Taper& levelTaper() const { return level; }
    const GainKnob& toneStage() const { return tone; }
    const FiltBiquad& band(int i) const { return bands[i]; }
    const FiltBiquad& preBand(int i) const { return preBands[i]; }
    const AudioNonLinearCurve& curveShape() const { return curve; }

protected:
    RationalDriveFrame(const ParameterRow* table, int count, const RationalDriveVoice& voice);

    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;
    // The input stage (in -> out): the drive taper, or a member's own gain.
    virtual void inputStage(float* in, float* out, int n) { drive.process(in, out, n); }
    // A knob the voice does not map.
    virtual void applyOwnKnob(int, float) {}
    // For members that switch the curve's gains or design a band themselves
    // (a band of kind None is left to them).
    void setCurveGains(float pre, float post);
    FiltBiquad& ownBand(int i) { return bands[i]; }

private:
    const RationalDriveVoice& voice;
    Taper drive, level;
    FiltOnePole highPass, dcBlocker, lowPass;
    FiltBiquad preBands[2];
    FiltBiquad bands[4];
    OversampledCurveStage stage;
    AudioNonLinearCurve curve;
    GainKnob tone;
};
