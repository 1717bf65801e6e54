/*
 * Turns blocks of samples into fuzz, one class per voicing. Apart from the Muff circuit, which
 * hands its block to shared stages, a circuit filters the block, saturates it in an oversampled
 * stage, then filters and scales the result. A drive change sets glide targets and redesigns any
 * filter that depends on the drive; the gains then move gradually while blocks run. A rate change
 * redesigns the filters and derives the drive's values again, and construction makes the same
 * call, so a new circuit is ready to run.
 */
#include "ORBA2/Distortion/FuzzModelerCircuits.h"

#include "Core/ClearStates.h"
#include "Core/LibCommon.h"
#include "Tables/Taper.h"

#include <cmath>

namespace
{
constexpr float kFuzzModelerCircuitsBlockerHz = 5.0f;

float decibelsToGain(double db)
{
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

// The Taper type 5 curve: 0 at 0, 1 at 1, rising fast at first.
float driveCurve(float d)
{
    return taperGain(5, d);
}

// The envelope of the oversampled stages: a 1 ms time constant at twice the rate.
float fuzzFollowerCoefficient()
{
    return oversampledEnvelopeCoefficientSingleExp(LibCommon::sampleRate);
}

bool fuzzModelerCircuitsFinite(float x)
{
    // Infinity or NaN times zero is NaN, which compares unequal to everything, so only finite
    // values pass. A build that assumes finite math would break this test.
    return x * 0.0f == 0.0f;
}

// In field order: envelope scale, offset constant, low-pass base, presence. The silicon corner
// thus runs from 7000 Hz at zero drive to 5000 Hz at full drive.
constexpr FuzzFaceVoicing kSilicon = {1.0f, -0.1f, 5000.0f, true};
constexpr FuzzFaceVoicing kGermanium = {1.6352f, 0.0f, 3000.0f, false};

enum FuzzCircuitCascade
{
    FuzzBefore,
    FuzzAfter,
};

constexpr SectionRow kFuzzMaestroSections[] = {
    {FuzzBefore, SectionKind::LowShelf, {-20.0f}, {55.0f}, {2.15f}},
    {FuzzAfter, SectionKind::LowShelf, {-30.0f}, {115.0f}, {2.0f}},
};

constexpr SectionRow kFuzzFaceSections[] = {
    {FuzzAfter, SectionKind::Peak, {5.0f}, {3500.0f}, {0.7f}},
};

// The Blackbox pre-equaliser's inputs: what the drive sets.
enum FuzzRatInput
{
    // These values are input slots: deriveFromDrive writes them with setInput and the rows below
    // read them with fromInput, so both sides must use the same names.
    FuzzRatUpperPeakDb,
    FuzzRatUpperPeakHz,
    FuzzRatUpperPeakQ,
    FuzzRatHighShelfDb,
    FuzzRatLowerPeakDb,
    FuzzRatLowerPeakHz,
    FuzzRatLowerPeakQ,
};

constexpr SectionRow kFuzzRatSections[] = {
    {FuzzBefore, SectionKind::LowShelf, {-24.0f}, {300.0f}, {1.5f}},
    {FuzzBefore, SectionKind::Peak, fromInput(FuzzRatUpperPeakDb), fromInput(FuzzRatUpperPeakHz),
     fromInput(FuzzRatUpperPeakQ)},
    {FuzzBefore, SectionKind::HighShelf, fromInput(FuzzRatHighShelfDb), {9000.0f}, {2.0f}},
    {FuzzBefore, SectionKind::Peak, fromInput(FuzzRatLowerPeakDb), fromInput(FuzzRatLowerPeakHz),
     fromInput(FuzzRatLowerPeakQ)},
};
} // namespace

Glide FuzzCircuit::glideFrom(float now, float share)
{
    Glide g;
    g.setCoefficient(share);
    g.jumpTo(now);
    return g;
}

// "60's Vintage".

FuzzMaestroCircuit::FuzzMaestroCircuit()
    : FuzzCircuit(0.5f), input(glideFrom(1.0f, 0.01f)), driveGlide(glideFrom(1.0f, 0.001f)),
      output(glideFrom(1.0f, 0.01f)), sections(kFuzzMaestroSections)
{
    follower.scale = 1.5f;
    FuzzMaestroCircuit::prepareForRate();
}

void FuzzMaestroCircuit::deriveFromDrive()
{
    const double d = drive;
    input.setTarget(decibelsToGain(14.0 * d + 12.0));
    driveGlide.setTarget(decibelsToGain(14.0 * static_cast<double>(driveCurve(drive))));
    output.setTarget(decibelsToGain(6.0 * d + 6.0));
    // The goal runs from 0.1 to 0.25 as the taper goes from 0 to 1; process moves the offset
    // towards it slowly.
    offsetGoal = 0.15f * audioTaper(drive) + 0.1f;
}

void FuzzMaestroCircuit::prepareForRate()
{
    stage.prepareForRate();
    follower.coefficient = fuzzFollowerCoefficient();
    sections.designAll();
    lowPass.setLPF(3000.0f);
    dcBefore.DCBlockSetFc(20.0f);
    dcAfter.DCBlockSetFc(20.0f);
    deriveFromDrive();
}

void FuzzMaestroCircuit::process(float* io, int n)
{
    for (int i = 0; i < n; ++i)
        io[i] = input.step() * io[i];
    sections.run(FuzzBefore, io, n);
    lowPass.LPF_Process(io, io, n);
    dcBefore.DCBlockProcess(io, io, n);
    stage.run(io, n, [this](float* w, int m) {
        for (int i = 0; i < m; ++i)
        {
            const float v = driveGlide.step() * w[i];
            // Each oversampled sample closes 0.0001 of the remaining gap, a time constant of about
            // 10000 samples or 0.1 s at 96 kHz, so a drive change shifts the operating point
            // gradually.
            offset = static_cast<float>(static_cast<double>(offset)
                                        + (static_cast<double>(offsetGoal) - static_cast<double>(offset)) * 0.0001);
            follower.constant = offset;
            w[i] = fuzzSaturate(follower.shift(v), 1.0); // the hard knee u / (|u| + 0.1)
        }
    });
    // The offset gives the stage's output a mean, which has to go before the next saturator or one
    // half of the wave would be bent more than the other.
    dcAfter.DCBlockProcess(io, io, n);
    for (int i = 0; i < n; ++i)
    {
        const float v = output.step() * io[i];
        const float a = std::fabs(v);
        // A soft limit below 0.8, worked on the magnitude and then given its sign back: an input
        // of 1 gives 0.4.
        const float y = 0.8f * a / (a + 1.0f);
        io[i] = v < 0.0f ? -y : y;
    }
    sections.run(FuzzAfter, io, n);
    for (int i = 0; i < n; ++i)
        io[i] = 0.9f * io[i];
}

void FuzzMaestroCircuit::clearBrokenStates()
{
    ::clearBrokenStates(sections, lowPass, dcBefore, dcAfter);
    // The envelope feeds on its own last value, so a NaN would stay in it. The offset follows only
    // the drive, so audio cannot break it.
    if (!fuzzModelerCircuitsFinite(follower.envelope))
        follower.reset();
}

// "Muffin".

FuzzMuffCircuit::FuzzMuffCircuit() : FuzzCircuit(0.6f), driveGlide(glideFrom(100.0f, 0.001f))
{
    FuzzMuffCircuit::prepareForRate();
}

void FuzzMuffCircuit::deriveFromDrive()
{
    driveGlide.setTarget(muffSustainGain(drive));
}

void FuzzMuffCircuit::prepareForRate()
{
    stages.prepareForRate();
    stages.voice(0.5f); // no knob reaches this circuit's tone
    deriveFromDrive();
}

void FuzzMuffCircuit::process(float* io, int n)
{
    // The stages step the glide themselves through this callable.
    stages.run(io, io, n, [this] { return driveGlide.step(); });
}

// "Si Fuzz" and "Ge Fuzz".

FuzzFaceCircuit::FuzzFaceCircuit(const FuzzFaceVoicing& v)
    : FuzzCircuit(0.5f), voicing(v), driveGlide(glideFrom(1.0f, 0.001f)), output(glideFrom(0.562341332f, 0.01f)),
      sections(kFuzzFaceSections)
{
    follower.scale = v.envelopeScale;
    follower.constant = v.offsetConstant;
    FuzzFaceCircuit::prepareForRate();
}

FuzzSiliconCircuit::FuzzSiliconCircuit() : FuzzFaceCircuit(kSilicon)
{
}

FuzzGermaniumCircuit::FuzzGermaniumCircuit() : FuzzFaceCircuit(kGermanium)
{
}

void FuzzFaceCircuit::deriveFromDrive()
{
    const float a = audioTaper(drive);
    driveGlide.setTarget(decibelsToGain(15.0 * static_cast<double>(a)));
    // At drive 0 this is -5 dB, the 0.5623 the glide starts from; at drive 1 it is 14.5 dB.
    output.setTarget(decibelsToGain(19.5 * static_cast<double>(drive) - 5.0));
    corner = (1.0f - a) * 2000.0f + voicing.lowPassBaseHz;
    lowPass.setLPF(corner);
}

void FuzzFaceCircuit::prepareForRate()
{
    stage.prepareForRate();
    follower.coefficient = fuzzFollowerCoefficient();
    inputHighPass.setHPF(20.0f);
    outputHighPass.setHPF(31.0f);
    outputBlocker.DCBlockSetFc(kFuzzModelerCircuitsBlockerHz);
    sections.designAll();
    deriveFromDrive();
}

void FuzzFaceCircuit::process(float* io, int n)
{
    inputHighPass.HPF_Process(io, io, n);
    lowPass.LPF_Process(io, io, n);
    stage.run(io, n, [this](float* w, int m) {
        for (int i = 0; i < m; ++i)
            w[i] = kFuzzFaceCurve(follower.shift(driveGlide.step() * w[i]));
    });
    outputHighPass.HPF_Process(io, io, n);
    for (int i = 0; i < n; ++i)
        io[i] = fuzzSaturate(output.step() * io[i], 0.7);
    outputBlocker.DCBlockProcess(io, io, n);
    if (voicing.presence)
        sections.run(FuzzAfter, io, n);
}

void FuzzFaceCircuit::clearBrokenStates()
{
    ::clearBrokenStates(inputHighPass, lowPass, outputHighPass, outputBlocker, sections);
    if (!fuzzModelerCircuitsFinite(follower.envelope))
        follower.reset();
}

// "Blackbox".

FuzzRatCircuit::FuzzRatCircuit()
    : FuzzCircuit(0.5f), gainGlide(glideFrom(31.622776f, 0.01f)), sections(kFuzzRatSections)
{
    FuzzRatCircuit::prepareForRate();
}

void FuzzRatCircuit::deriveFromDrive()
{
    const float d = drive;
    gainGlide.setTarget(decibelsToGain(30.0 + 20.0 * static_cast<double>(d)));
    // At drive 0.5 the upper peak is 10 dB at 1550 Hz with Q 0.2; more drive makes it taller,
    // lower in pitch and narrower.
    sections.setInput(FuzzRatUpperPeakDb, 20.0f * d);
    sections.setInput(FuzzRatUpperPeakHz, 2500.0f - 1900.0f * d);
    sections.setInput(FuzzRatUpperPeakQ, 0.1f + 0.2f * d);
    sections.setInput(FuzzRatHighShelfDb, -18.0f * d);
    sections.setInput(FuzzRatLowerPeakDb, 12.0f * d);
    sections.setInput(FuzzRatLowerPeakHz, 160.0f - 60.0f * d);
    sections.setInput(FuzzRatLowerPeakQ, 0.2f + 0.28f * d);
    sections.design();
}

void FuzzRatCircuit::prepareForRate()
{
    stage.prepareForRate();
    highPass.setHPF(30.0f);
    // The drive's inputs have to be stored before designAll, which designs the sections from them
    // along with the fixed low shelf.
    deriveFromDrive();
    sections.designAll();
}

float FuzzRatCircuit::curve(float v)
{
    const float y = 0.6f * v / (std::fabs(v) + 1.0f);
    // The soft curve reaches 0.5 at v = 5 (3 / 6), so larger inputs come out flat; v = 1 gives
    // 0.3. A NaN fails both tests and passes through.
    return y > 0.5f ? 0.5f : (y < -0.5f ? -0.5f : y);
}

void FuzzRatCircuit::process(float* io, int n)
{
    sections.run(FuzzBefore, io, n);
    for (int i = 0; i < n; ++i)
        io[i] *= gainGlide.step();
    stage.run(io, n, [](float* w, int m) {
        for (int i = 0; i < m; ++i)
            w[i] = curve(w[i]);
    });
    highPass.HPF_Process(io, io, n);
    for (int i = 0; i < n; ++i)
        io[i] = 0.63095737f * io[i];
}

void FuzzRatCircuit::clearBrokenStates()
{
    ::clearBrokenStates(sections, highPass);
}
