#pragma once

#include "Common/Distortion/OversampledCurveStage.h"
#include "Core/Glide.h"
#include "Curves/SplitRationalCurve.h"
#include "Filters/FiltOnePole.h"
#include "Filters/SectionChain.h"
#include "ORBA2/Distortion/MuffStages.h"

// One fuzz circuit of the fuzz modeler. The drive d is stored by the circuit
// and everything that follows from it is derived again on each rate change;
// the modeler gives the drive only to the selected circuit, so the others
// keep their last drive and their state.
class FuzzCircuit
{
public:
    virtual ~FuzzCircuit() = default;
    FuzzCircuit(const FuzzCircuit&) = delete;
    FuzzCircuit& operator=(const FuzzCircuit&) = delete;

    void setDrive(float d)
    {
        drive = d;
        deriveFromDrive();
    }
    float storedDrive() const { return drive; }

    // Every design for LibCommon::sampleRate, then the drive's values again.
    virtual void prepareForRate() = 0;
    // One block in place, n at most kMaxChunkSamples.
    virtual void process(float* io, int n) = 0;
    // Clears only what a non-finite sample has broken.
    virtual void clearBrokenStates() = 0;

protected:
    explicit FuzzCircuit(float initialDrive) : drive(initialDrive) {}
    virtual void deriveFromDrive() = 0;
    static Glide glideFrom(float now, float share);

    float drive;
};

// "60's Vintage": a level-dependent offset and a hard knee at twice the rate,
// between low shelves, then a soft output saturator.
class FuzzMaestroCircuit final : public FuzzCircuit
{
public:
    FuzzMaestroCircuit();
    void prepareForRate() override;
    void process(float* io, int n) override;
    void clearBrokenStates() override;

    float offsetNow() const { return offset; }
    const Glide& inputGain() const { return input; }
    const Glide& driveGain() const { return driveGlide; }
    const Glide& outputGain() const { return output; }
    float offsetTarget() const { return offsetGoal; }

private:
    void deriveFromDrive() override;

    EnvelopeOffset follower;
    float offset = 0.0f, offsetGoal = 0.0f;
    Glide input, driveGlide, output;
    SectionChain sections;
    FiltOnePole lowPass, dcBefore, dcAfter;
    OversampledCurveStage stage;
};

// "Muffin": very high gain into the Muff saturator with its fixed mid scoop.
class FuzzMuffCircuit final : public FuzzCircuit
{
public:
    FuzzMuffCircuit();
    void prepareForRate() override;
    void process(float* io, int n) override;
    void clearBrokenStates() override { stages.clearBrokenStates(); }

    const Glide& driveGain() const { return driveGlide; }

private:
    void deriveFromDrive() override;

    Glide driveGlide;
    MuffStages stages;
};

// The two fuzz-face circuits: an envelope offset into the split rational
// curve at twice the rate, a drive-dependent low-pass ahead of it and the
// output saturator after it.
struct FuzzFaceVoicing
{
    float envelopeScale;
    float offsetConstant;
    float lowPassBaseHz; // the corner runs from this + 2000 Hz (d = 0) down to this (d = 1)
    bool presence;       // a 3500 Hz presence peak after the saturator
};

class FuzzFaceCircuit : public FuzzCircuit
{
public:
    void prepareForRate() override;
    void process(float* io, int n) override;
    void clearBrokenStates() override;

    float lowPassHz() const { return corner; }
    const Glide& driveGain() const { return driveGlide; }
    const Glide& outputGain() const { return output; }

protected:
    explicit FuzzFaceCircuit(const FuzzFaceVoicing& v);

private:
    void deriveFromDrive() override;

    const FuzzFaceVoicing voicing;
    EnvelopeOffset follower;
    Glide driveGlide, output;
    float corner = 0.0f;
    FiltOnePole inputHighPass, lowPass, outputHighPass;
    // The saturator is odd, but the clipped wave it gets is lopsided: its
    // mean comes back after the high-pass and is taken off far below the
    // guitar's range.
    FiltOnePole outputBlocker;
    SectionChain sections; // the presence peak, run only with voicing.presence
    OversampledCurveStage stage;
};

// "Si Fuzz".
class FuzzSiliconCircuit final : public FuzzFaceCircuit
{
public:
    FuzzSiliconCircuit();
};

// "Ge Fuzz": a stronger envelope offset and a darker low-pass, no presence peak.
class FuzzGermaniumCircuit final : public FuzzFaceCircuit
{
public:
    FuzzGermaniumCircuit();
};

// "Blackbox": a drive-dependent pre-equaliser, high gain and a soft curve
// clipped at +-0.5.
class FuzzRatCircuit final : public FuzzCircuit
{
public:
    FuzzRatCircuit();
    // The clipped soft curve of the oversampled stage: 0.6 v / (|v| + 1) within +-0.5.
    static float curve(float v);
    void prepareForRate() override;
    void process(float* io, int n) override;
    void clearBrokenStates() override;

    const Glide& gain() const { return gainGlide; }

private:
    void deriveFromDrive() override;

    Glide gainGlide;
    SectionChain sections;
    FiltOnePole highPass;
    OversampledCurveStage stage;
};
