#include "mivoAmp/PowerampFrame.h"

#include "Core/ClearStates.h"
#include "Filters/FiltBiquadCascade.h"
#include "mivoAmp/PreampLaws.h"

#include <algorithm>

namespace
{
// The input and output blockers sit just under the audio band.
constexpr float kDcCornerHz = 20.0f;
// Topology offsets move 2 % and the bias 0.2 % of their distance per glide step.
constexpr float kOffsetGlide = 0.02f;
constexpr float kBiasGlide = 0.002f;
} // namespace

PowerampFrame::PowerampFrame(const ParameterRow* table, int count, const PowerampVoicing& v)
    : FxBase(table, count), voicing(v)
{
    // The 12AX7 row at the driver's resting point; only its row changes later.
    driver.setPoly4Bias(1.0f, 1.0f, kDriverBias, s_preTubeDatabase[0]);
    setMasterTaper(v.taperType);
    // The glides start from rest, the output gain from the voicing's own value.
    currentOutputGain = v.initialOutputGain;
    oversampled.growTo(kMaxChunkSamples * kOversampling);
}

void PowerampFrame::setUpCore()
{
    upFilter.setUpSampleFactor(kOversampling);
    downFilter.setUpSampleFactor(kOversampling);
    if (voicing.presence != nullptr)
    {
        presenceKnob.setKnobRows(*voicing.presence);
    }
    vintageShelf.setHS(-5.25f, 2270.0f, 2.0f);
    dcIn.DCBlockSetFc(kDcCornerHz);
    // Runs at the doubled rate: half the corner against the base rate.
    dcOversampled.DCBlockSetFc(kDcCornerHz / kOversampling);
    dcOut.DCBlockSetFc(kDcCornerHz);
    resonancePeak.setFixPK(92.0f, 1.0f);
    presencePeak.setFixPK(4000.0f, 0.5f);
}

void PowerampFrame::setTopology(PowerTopology t)
{
    currentTopology = t;
}

void PowerampFrame::selectPowerTube(int choice)
{
    if (choice >= 0 && choice < kPowerTubeCount)
    {
        powerTubeChoice = choice;
        stages.a.rationalSetCurve(kPowerTubes[choice].curveRow);
        stages.b.rationalSetCurve(kPowerTubes[choice].curveRow);
    }
    computeGains();
}

void PowerampFrame::selectDriverTube(int row)
{
    if (row < 0 || row > 4)
        return;
    driverTubeRow = row;
    driver.poly4SetCurve(row);
}

void PowerampFrame::setBiasKnob(float x)
{
    targetBias = preamplaw::bias(x);
}

void PowerampFrame::setMasterTaper(int type)
{
    taperType = type;
    master.setType(type);
}

void PowerampFrame::setMaster(float x)
{
    master.setKnob(x);
}

void PowerampFrame::setPresenceKnob(float x)
{
    if (voicing.presence != nullptr)
        presenceKnob.setKnob(x);
}

void PowerampFrame::setDepths(float resonanceDb, float presenceDb)
{
    resonanceDepth = resonanceDb;
    presenceDepth = presenceDb;
}

void PowerampFrame::setDriverLevel(float db)
{
    driverLevel = db;
    computeGains();
}

void PowerampFrame::setStageDrive(float db)
{
    stageDrive = db;
    computeGains();
}

void PowerampFrame::setStageLevel(float db)
{
    stageLevel = db;
    computeGains();
}

void PowerampFrame::setStageBalanceKnob(float x, float postScale, float postOffset)
{
    stagePreOffset = (1.0f - x) * 9.0f - 6.0f;
    stagePostOffset = postScale * x + postOffset;
    computeGains();
}

void PowerampFrame::setResonancePush(bool push)
{
    resonanceScale = push ? 9.0f : 6.0f;
    presenceScale = push ? 6.0f : 2.0f;
}

float PowerampFrame::resonanceTargetDb() const
{
    return kPowerTubes[powerTubeChoice].resonanceDb + resonanceDepth;
}

float PowerampFrame::presenceTargetDb() const
{
    return kPowerTubes[powerTubeChoice].presenceDb + presenceDepth;
}

void PowerampFrame::computeGains()
{
    const PowerTubeChoice& tube = kPowerTubes[powerTubeChoice];
    if (voicing.driverFollowsOffset)
        driverGain = preamplaw::gainOfDb(driverOffset + driverLevel);
    stageGainIn = preamplaw::gainOfDb(tube.driveDb + stageOffset + stageLevel + stageDrive + voicing.fixedStageInputDb
                                      + stagePreOffset);
    stageGainOut = preamplaw::gainOfDb(tube.levelDb + stagePostOffset);
    driver.setPreGain(driverGain);
    stages.a.setPreGain(stageGainIn);
    stages.b.setPreGain(stageGainIn);
    stages.a.setPostGain(stageGainOut);
    stages.b.setPostGain(stageGainOut);
}

void PowerampFrame::toneBeforeTubes(float* out, int n)
{
    if (voicing.presence != nullptr)
        presenceKnob.apply(out, out, n);
}

void PowerampFrame::toneBeforeTubesPair(PowerampFrame& right, float* outL, float* outR, int n)
{
    if (voicing.presence != nullptr && right.voicing.presence != nullptr)
    {
        GainKnob::applyPair(presenceKnob, right.presenceKnob, outL, outR, outL, outR, n);
        return;
    }
    PowerampFrame::toneBeforeTubes(outL, n);
    right.PowerampFrame::toneBeforeTubes(outR, n);
}

bool PowerampFrame::glideStep()
{
    const PowerTopologyTargets& t = topologyTargets();
    const float nextDriver = gliderule::InFloat::next(driverOffset, t.driverOffsetDb, kOffsetGlide);
    const float nextStage = gliderule::InFloat::next(stageOffset, t.stageOffsetDb, kOffsetGlide);
    const float nextBias = gliderule::InFloat::next(bias, targetBias, kBiasGlide);
    // NaN never equals itself, so a poisoned glide keeps stepping as before.
    const bool offsetsMoved = !(nextDriver == driverOffset && nextStage == stageOffset);
    const bool biasMoved = !(nextBias == bias);
    driverOffset = nextDriver;
    stageOffset = nextStage;
    // Every setter of the other gain inputs refreshes the gains itself.
    if (offsetsMoved)
        computeGains();
    bias = nextBias;
    stages.a.setBias(bias);
    stages.b.setBias(bias);
    const bool resonanceMoved = resonancePeak.setFixPKGain(resonanceTargetDb());
    const bool presenceMoved = presencePeak.setFixPKGain(presenceTargetDb());
    const bool knobMoved = voicing.presence != nullptr && presenceKnob.advance();
    return offsetsMoved || biasMoved || resonanceMoved || presenceMoved || knobMoved;
}

int PowerampFrame::nextPiece(int remaining)
{
    int piece = std::min(remaining, kGlideChunk - chunkPosition);
    if (chunkPosition == 0 && !glideStep())
        piece = remaining;
    return piece;
}

void PowerampFrame::processChannel(float* in, float* out, int n)
{
    if (!voicing.glidePerChunk)
    {
        glideStep();
        runChain(in, out, n);
        return;
    }
    // The glides step where each 32-sample chunk of the running count starts,
    // also when a chunk spans blocks, so the sound does not depend on the
    // device's block length. Once a step moves nothing, the steps of the
    // chunks left in this block would not either: the chain then runs the
    // rest of the block in one piece (every stage of it gives the same samples
    // whatever the split).
    for (int done = 0; done < n;)
    {
        const int piece = nextPiece(n - done);
        runChain(in + done, out + done, piece);
        chunkPosition = (chunkPosition + piece) % kGlideChunk;
        done += piece;
    }
}

void PowerampFrame::processChannelPair(FxBase& other, float* inL, float* inR, float* outL, float* outR, int n)
{
    auto& right = static_cast<PowerampFrame&>(other);
    if (voicing.glidePerChunk != right.voicing.glidePerChunk)
    {
        FxBase::processChannelPair(other, inL, inR, outL, outR, n);
        return;
    }
    if (!voicing.glidePerChunk)
    {
        glideStep();
        right.glideStep();
        runChainPair(right, inL, inR, outL, outR, n);
        return;
    }
    // Each channel cuts its pieces as processChannel would; the chains run
    // together up to whichever piece ends first (a piece run in parts gives
    // the same samples), and each channel steps its glides where its own
    // next piece starts.
    int leftOpen = 0, rightOpen = 0; // samples left of each channel's current piece
    for (int done = 0; done < n;)
    {
        if (leftOpen == 0)
            leftOpen = nextPiece(n - done);
        if (rightOpen == 0)
            rightOpen = right.nextPiece(n - done);
        const int piece = std::min(leftOpen, rightOpen);
        runChainPair(right, inL + done, inR + done, outL + done, outR + done, piece);
        chunkPosition = (chunkPosition + piece) % kGlideChunk;
        right.chunkPosition = (right.chunkPosition + piece) % kGlideChunk;
        leftOpen -= piece;
        rightOpen -= piece;
        done += piece;
    }
}

PowerampFrame::OutputStage PowerampFrame::outputStage() const
{
    const float target = topologyTargets().outputGain;
    const bool resting =
        currentOutputGain + voicing.outputGlide * (target - currentOutputGain) == currentOutputGain;
    return {dcOut.dcBlockerRun(), currentOutputGain, target, voicing.outputGlide, resting};
}

void PowerampFrame::endOutputStage(const OutputStage& stage)
{
    dcOut.endDcBlockerRun(stage.blocker);
    currentOutputGain = stage.gain;
}

void PowerampFrame::runChain(float* in, float* out, int n)
{
    const int m = n * kOversampling;
    float* w = oversampled.growTo(m);

    master.processAfterBlocker(dcIn, in, out, n);
    toneBeforeTubes(out, n);

    upFilter.upSampleHeld(out, w, kOversampling, n);
    driver.vDSP_poly4BiasProcess(w, w, m);
    dcOversampled.DCBlockProcess(w, w, m);
    stages.process(w, m, topologyTargets().pushPull);
    downFilter.firDecimate(w, out, kOversampling, n);

    // The output blocker and the gliding output gain as the first step of the peaks' pass.
    OutputStage stage = outputStage();
    FiltBiquad::processCascadeAfter(stage, peaks().sections, 3, out, out, n);
    endOutputStage(stage);
    toneAfterPeaks(out, n);
}

void PowerampFrame::runChainPair(PowerampFrame& right, float* inL, float* inR, float* outL, float* outR, int n)
{
    const int m = n * kOversampling;
    float* wL = oversampled.growTo(m);
    float* wR = right.oversampled.growTo(m);

    Taper::processAfterBlockerPair(master, right.master, dcIn, right.dcIn, inL, inR, outL, outR, n);
    toneBeforeTubesPair(right, outL, outR, n);

    upFilter.upSampleHeld(outL, wL, kOversampling, n);
    right.upFilter.upSampleHeld(outR, wR, kOversampling, n);
    AudioNonLinearCurve::vDSP_poly4BiasThenDcBlockPair(driver, right.driver, dcOversampled, right.dcOversampled, wL,
                                                       wR, m);
    stages.process(wL, m, topologyTargets().pushPull);
    right.stages.process(wR, m, right.topologyTargets().pushPull);
    downFilter.firDecimate(wL, outL, kOversampling, n);
    right.downFilter.firDecimate(wR, outR, kOversampling, n);

    OutputStagePair stagesPair{outputStage(), right.outputStage()};
    FiltBiquad::processCascadePairAfter(stagesPair, peaks().sections, right.peaks().sections, 3, outL, outR, outL,
                                        outR, n);
    endOutputStage(stagesPair.left);
    right.endOutputStage(stagesPair.right);
    toneAfterPeaks(outL, n);
    right.toneAfterPeaks(outR, n);
}

void PowerampFrame::reset()
{
    clearStates(presenceKnob, vintageShelf, resonancePeak, presencePeak, upFilter, downFilter, dcIn, dcOversampled,
                dcOut);
}
