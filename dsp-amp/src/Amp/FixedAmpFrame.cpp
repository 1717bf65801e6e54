/*
 * Runs a fixed amplifier model described entirely by data: the constructor and prepareForRate turn
 * the model's settings into curves, filters, tables and a cabinet, and processChannel then walks
 * the model's chain, handing each stage to runStage, which works in place on one buffer. Knob
 * changes arrive through applyParameter, which redesigns only the parts that depend on that knob.
 * Many helpers read the stored knob values instead of taking an argument, so a value has to be
 * stored before it is applied. The blend and the gains of fixed peaks are the exception: they move
 * a step at the start of each block, in stepGlides.
 */
#include "Amp/FixedAmpFrame.h"

#include "Amp/KnobFrequency.h"

#include "Core/BlockChunk.h"
#include "Core/ClearStates.h"
#include "Core/DesignHandover.h"
#include "Core/LibCommon.h"
#include "Core/VectorOps.h"

#include <algorithm>
#include <cmath>

namespace
{
// A switch counts as on from (CurveSwitch) or above (FilterWhen) this value.
constexpr float kSwitchPoint = 0.5f;
// Shared with the oversampled section, so that the push-pull stage, which has its own resampler,
// runs at the same factor.
constexpr int kFactor = OversampledCurvePair::kFactor;

// The rates at which a model that sets its cabinet only at its own rates sets it.
bool isCabinetRate(float rate)
{
    // Exact comparison works because a float holds both whole numbers exactly; 48000 gives false.
    return rate == 44100.0f || rate == 32000.0f;
}

// The setter takes its values by position, so this order has to follow its parameter list, with
// the coefficients from c[0] to c[4].
void load(AudioNonLinearCurve& curve, const Poly4Curve& p)
{
    curve.setPoly4Bias(p.preGain, p.postGain, p.bias, p.clipLow, p.clipHigh, p.c[0], p.c[1], p.c[2], p.c[3], p.c[4]);
}

// The spare field fills the position between a1 and b1; leaving it out would shift both
// denominator coefficients.
void load(AudioNonLinearCurve& curve, const RationalCurve& r)
{
    curve.setRationalBias(r.preGain, r.postGain, r.bias, r.clipLow, r.clipHigh, r.a0, r.a1, r.spare, r.b1, r.b2);
}
} // namespace

// An inverted curve with a pre-gain of 0 counts as not given, and both halves of the pair then
// load the same curve. The buffers get their size here for the largest chunk: the DryCopy stage
// writes into dry without growing it, so a chunk must not exceed kMaxChunkSamples.
FixedAmpFrame::FixedAmpFrame(const FixedAmpModel& m) : FxBase(m.knobs, m.knobCount), model(m)
{
    setApplicationOrder(m.applicationOrder);
    setCurves(false);
    load(pair.a, m.pushPull);
    load(pair.b, m.pushPullInverted.preGain > 0.0f ? m.pushPullInverted : m.pushPull);
    preampVolume.setType(m.preampTaperType);
    master.setType(m.masterTaperType);
    pushPullWork.growTo(kMaxChunkSamples * kFactor);
    dry.growTo(kMaxChunkSamples);
    outputGain = m.outputGain;
}

std::wstring FixedAmpFrame::getParameterName(int index)
{
    if (index < 0 || index >= model.knobCount)
        return L"Knob";
    return FxBase::getParameterName(index);
}

// Redoes everything that depends on the sample rate. Filters are designed from the stored knob
// values, so a rate change keeps the positions the player has set.
void FixedAmpFrame::prepareForRate()
{
    section.setUpForRate();
    stack.setType(model.tonestackRow);
    sag.setPowerSupplyHardKnee(model.power.attack, model.power.release, model.power.threshold, model.power.ratio);
    for (int i = 0; i < model.filterCount; ++i)
        designFilter(i);
    // A stored pole is used as it stands at every rate, for the section's blocker and the
    // base-rate one alike. Without it each blocker has its own corner in Hz, and an oversampled
    // corner of 0 means the section has none.
    if (model.blockerPole > 0.0f)
    {
        section.setBlockerPole(model.blockerPole);
        dcBlocker.DCBlockSet(model.blockerPole);
    }
    else
    {
        if (model.oversampledBlockerHz > 0.0f)
            section.setBlocker(model.oversampledBlockerHz);
        else
            section.removeBlocker();
        dcBlocker.DCBlockSetFc(model.dcBlockerHz);
    }
    if (model.iirCabinet != nullptr)
    {
        const VoicingCoeffs designed = designCabVoicing(*model.iirCabinet, LibCommon::sampleRate);
        for (int i = 0; i < kCabIIRSectionCount; ++i)
            loadCoeffs(iirSections[i], designed[static_cast<size_t>(i)]);
    }
    installKnobTables();
    setCabinet();
    // Comes after installKnobTables, so that the fixed position applies to the tables just
    // installed. A negative value means the model fixes no presence.
    if (model.fixedPresence >= 0.0f)
        presence.setKnob(model.fixedPresence);
}

// The order matters: the switched design replaces the basic one first, and the gain knob then
// scales whichever gain was picked. A frequency knob starts from f.hz, so it also overrides the
// corner of a switched design. One-pole kinds go to onePoles[i] and the others to biquads[i], and
// runFilters has to make the same split.
void FixedAmpFrame::designFilter(int i)
{
    const FilterSetting& f = model.filters[i];
    FilterDesign d = {f.kind, f.gainDb, f.hz, f.q};
    if (f.designWhenOn != nullptr && switchOn())
        d = *f.designWhenOn;
    d.gainDb = filterGain(f, d.gainDb);
    if (f.freqKnob >= 0)
        d.hz = knobFrequency(f.freqLaw, f.hz, value(f.freqKnob));
    switch (d.kind)
    {
    case FilterKind::OnePoleHighPass: onePoles[i].setHPF(d.hz); break;
    case FilterKind::OnePoleLowPass: onePoles[i].setLPF(d.hz); break;
    case FilterKind::DcBlocker: onePoles[i].DCBlockSetFc(d.hz); break;
    case FilterKind::LowPass: biquads[i].setLP(d.gainDb, d.hz, d.q); break;
    case FilterKind::HighPass: biquads[i].setHP(d.gainDb, d.hz, d.q); break;
    case FilterKind::Peak: biquads[i].setPK(d.gainDb, d.hz, d.q); break;
    case FilterKind::LowShelf: biquads[i].setLS(d.gainDb, d.hz, d.q); break;
    case FilterKind::HighShelf: biquads[i].setHS(d.gainDb, d.hz, d.q); break;
    // Only the shape: the gain arrives step by step, every block (stepGlides).
    case FilterKind::FixedPeak: biquads[i].setFixPK(d.hz, d.q); break;
    }
}

// Knobs are held to 0..1 before any law, so no gain or corner runs away.
float FixedAmpFrame::filterGain(const FilterSetting& f, float gainDb) const
{
    if (f.gainKnob < 0)
        return gainDb;
    const double x = value(f.gainKnob);
    // Cut only lowers: a range of 6 dB gives 0 dB at knob 0, -3 dB at 0.5 and -6 dB at 1. The
    // other law is centred: a range of 12 dB gives -12 dB at 0, -6 dB at 0.25, 0 dB at 0.5 and +12
    // dB at 1.
    if (f.gainLaw == GainLaw::Cut)
        return static_cast<float>(-static_cast<double>(gainDb) * x);
    return static_cast<float>(static_cast<double>(gainDb) * (2.0 * x - 1.0));
}

namespace
{
// For the switch's preamp voicing, both pointers null means that the switch leaves the preamp
// tables alone.
bool hasTables(const KnobVoicing& v)
{
    return v.atEveryRate != nullptr || v.rows != nullptr;
}

// Every rate gets tables: stored ones where the model has them, else the
// rows' gains and corners computed for the running rate, so no knob ever runs
// coefficients of another rate.
void install(GainKnob& knob, const KnobVoicing& v)
{
    if (v.atEveryRate != nullptr)
    {
        knob.setKnobData(v.atEveryRate);
        return;
    }
    // Negative when the running rate is not one of the table rates; the choice of rows below then
    // falls back to the general ones.
    const int rateIndex = tableRateIndex(LibCommon::sampleRate);
    KnobTableSet set;
    for (int i = 0; i < kTableRateCount; ++i)
        set.tables[i] = v.tablesAtRate[i];
    set.rows = rateIndex >= 0 && v.rowsAtRate[rateIndex] != nullptr ? v.rowsAtRate[rateIndex] : v.rows;
    knob.setKnobTables(set);
}
} // namespace

void FixedAmpFrame::installKnobTables()
{
    installPreampTables();
    install(presence, model.presence);
}

// The switched voicing is used only if the model has one and the switch is on. This installs
// tables without setting a position, so applySwitch sets the knob again afterwards.
void FixedAmpFrame::installPreampTables()
{
    const bool switched = hasTables(model.switched.preamp) && switchOn();
    install(preamp, switched ? model.switched.preamp : model.preamp);
}

void FixedAmpFrame::setCabinet()
{
    const CabinetSetting& c = model.cabinet;
    if (c.taps <= 0)
        return; // a model without a cabinet
    // A model created at a rate where it sets no cabinet still takes its own
    // row; later rate changes outside its rates keep what it has.
    const float rate = LibCommon::sampleRate;
    // Returning here also keeps the output gain, which belongs to the cabinet that stays loaded.
    if (c.onlyAtOwnRates && cabinetChosen && !isCabinetRate(rate))
        return;
    int taps = c.taps;
    if (c.tapsAt32000 > 0 && rate == 32000.0f)
        taps = c.tapsAt32000;
    // Keeps the response equally long in time: 1024 taps at 44.1 kHz become 2229 at 96 kHz, the
    // fraction being cut off. This overrides a separate tap count for 32 kHz.
    if (c.rateScaled)
        taps = static_cast<int>(rate * static_cast<float>(c.taps) / 44100.0f);
    cab.setType(static_cast<unsigned>(c.row));
    cab.setFirLength(taps);
    cabinetChosen = true;
    // The gain belongs to the cabinet's rate: 44.1 kHz settings anywhere else.
    if (model.outputGainAt32000 > 0.0f)
        outputGain = rate == 32000.0f ? model.outputGainAt32000 : model.outputGain;
}

// Reloads only the two curves of the oversampled section; the push-pull pair keeps what the
// constructor gave it.
void FixedAmpFrame::setCurves(bool switched)
{
    const Poly4Curve* set = switched ? model.switchedCurves : model.curves;
    load(section.firstCurve, set[0]);
    load(section.secondCurve, set[1]);
}

// Returns the first knob with the role, or -1 if the model has none, so a second knob of the same
// role is not found here.
int FixedAmpFrame::indexOf(KnobRole role) const
{
    for (int i = 0; i < model.knobCount; ++i)
        if (model.roles[i] == role)
            return i;
    return -1;
}

// A role the model lacks reads as 0, the same as a knob turned fully down.
float FixedAmpFrame::valueOf(KnobRole role) const
{
    const int i = indexOf(role);
    return i >= 0 ? value(i) : 0.0f;
}

// The stack takes its three positions together, so a change of any one knob collects them all
// again. Bass and middle fall back to the model's fixed values when they have no knob. With a
// channel knob, 0 keeps the normal middle and 1 takes the channel's own.
void FixedAmpFrame::applyStack()
{
    const int middleKnob = indexOf(model.stackMiddle);
    float middle = middleKnob >= 0 ? value(middleKnob) : model.fixedMiddle;
    const int channel = indexOf(KnobRole::Channel);
    if (channel >= 0)
    {
        // A channel between 0 and 1 leaves the stack as it was.
        const float c = value(channel);
        if (c == 1.0f)
            middle = valueOf(KnobRole::ChannelMiddle);
        else if (c != 0.0f)
            return;
    }
    const int bassKnob = indexOf(KnobRole::Bass);
    const float bass = bassKnob >= 0 ? value(bassKnob) : model.fixedBass;
    float treble = valueOf(KnobRole::Treble);
    // With an offset of 0.25, a treble of 0.5 becomes 0.75, while 0.9 would give 1.15 and is held
    // at 1.
    if (model.trebleOffset != 0.0)
        treble = std::min(static_cast<float>(static_cast<double>(treble) + model.trebleOffset), 1.0f);
    stack.setKnobs(bass, middle, treble);
}

// Each part is touched only if the model says the switch affects it. Negative values mark the tone
// stack row and the output gain as unaffected, since 0 is a valid value for both.
void FixedAmpFrame::applySwitch()
{
    const SwitchSetting& s = model.switched;
    const bool on = switchOn();
    if (s.picksCurves)
        setCurves(on);
    for (int i = 0; i < model.filterCount; ++i)
        if (model.filters[i].designWhenOn != nullptr)
            designFilter(i);
    if (s.tonestackRow >= 0)
    {
        // A new row needs the knob positions applied again, hence applyStack straight after the
        // type.
        stack.setType(on ? s.tonestackRow : model.tonestackRow);
        applyStack();
    }
    if (hasTables(s.preamp))
    {
        installPreampTables();
        preamp.setKnob(valueOf(KnobRole::PreampVol));
    }
    if (s.outputGain >= 0.0f)
        outputGain = on ? s.outputGain : model.outputGain;
}

// The rules differ at the edges: exactly 0.5 is on for AtOrAbove but off for Above, and
// TruncatesToOne is still off at 0.99 and on at 1. A model without a switch counts as off.
bool FixedAmpFrame::switchOn() const
{
    if (model.switchIndex < 0)
        return false;
    const float s = value(model.switchIndex);
    switch (model.switched.rule)
    {
    case SwitchThreshold::AtOrAbove: return s >= kSwitchPoint;
    case SwitchThreshold::Above: return s > kSwitchPoint;
    case SwitchThreshold::TruncatesToOne: return static_cast<int>(s) == 1;
    }
    return false;
}

// Stack, switch and filter cases ignore x and read the stored values, so the caller must have
// stored the new value of this knob already.
void FixedAmpFrame::applyParameter(int index, float x)
{
    switch (model.roles[index])
    {
    case KnobRole::PreampVol: preamp.setKnob(x); break;
    case KnobRole::PreampTaper: preampVolume.setKnob(x); break;
    case KnobRole::Presence: presence.setKnob(x); break;
    case KnobRole::Bass:
    case KnobRole::Middle:
    case KnobRole::Treble:
    case KnobRole::Channel:
    case KnobRole::ChannelMiddle: applyStack(); break;
    case KnobRole::Master: master.setKnob(x); break;
    case KnobRole::CurveSwitch: setCurves(x >= kSwitchPoint); break;
    case KnobRole::StoredSwitch: break;
    case KnobRole::Switch: applySwitch(); break;
    case KnobRole::PresenceSwitch: presence.setKnob(model.presenceSwitchPositions[x >= kSwitchPoint ? 1 : 0]); break;
    case KnobRole::FilterGain:
    case KnobRole::FilterFrequency:
        // One knob may drive several filters, or both the gain and the corner of one, so the whole
        // list is searched for its index.
        for (int i = 0; i < model.filterCount; ++i)
            if (model.filters[i].gainKnob == index || model.filters[i].freqKnob == index)
                designFilter(i);
        break;
    // Nothing to apply here: stepGlides reads the blend knob's stored value at each block start
    // and moves towards it.
    case KnobRole::BlendTarget: break;
    case KnobRole::CurveDrive: setFirstCurveDrive(x); break;
    }
}

// The knob sets the pre-gain in decibels and replaces the stored one: with a range of 20 dB, 0
// gives a gain of 1, 0.5 gives about 3.16 and 1 gives 10. The rest of the curve comes from the
// unswitched set.
void FixedAmpFrame::setFirstCurveDrive(float x)
{
    Poly4Curve c = model.curves[0];
    c.preGain = static_cast<float>(std::pow(10.0, static_cast<double>(model.curveDriveDb) * x / 20.0));
    load(section.firstCurve, c);
}

// A filter's own switch knob comes before the model's switch. With neither, the value is 0, so
// SwitchBelow and SwitchNotAbove filters run and SwitchAbove ones do not.
float FixedAmpFrame::switchValue(const FilterSetting& f) const
{
    const int knob = f.switchKnob >= 0 ? f.switchKnob : model.switchIndex;
    return knob >= 0 ? value(knob) : 0.0f;
}

// At exactly 0.5, SwitchNotAbove runs while SwitchAbove and SwitchBelow do not. SwitchOn and
// SwitchOff follow the model's switch and its threshold rule, and ignore the filter's own switch
// knob.
bool FixedAmpFrame::filterRuns(int i) const
{
    const float s = switchValue(model.filters[i]);
    switch (model.filters[i].when)
    {
    case FilterWhen::Always: return true;
    case FilterWhen::SwitchAbove: return s > kSwitchPoint;
    case FilterWhen::SwitchNotAbove: return !(s > kSwitchPoint);
    case FilterWhen::SwitchBelow: return s < kSwitchPoint;
    case FilterWhen::SwitchOn: return switchOn();
    case FilterWhen::SwitchOff: return !switchOn();
    }
    return true;
}

// Runs the group's filters one after another in list order, in place. A filter whose condition
// fails is skipped without being cleared, so it resumes later from its old history. The index i is
// shared by the model's list and both filter arrays, so a model may not list more than kMaxFilters
// filters.
void FixedAmpFrame::runFilters(int group, float* io, int n)
{
    for (int i = 0; i < model.filterCount; ++i)
    {
        const FilterSetting& f = model.filters[i];
        if (f.group != group || !filterRuns(i))
            continue;
        if (f.kind == FilterKind::OnePoleHighPass)
            onePoles[i].HPF_Process(io, io, n);
        else if (f.kind == FilterKind::OnePoleLowPass)
            onePoles[i].LPF_Process(io, io, n);
        else if (f.kind == FilterKind::DcBlocker)
            onePoles[i].DCBlockProcess(io, io, n);
        else
            biquads[i].process(io, io, n);
    }
}

// Raises the rate into the work buffer, shapes there and comes back down into io; n samples become
// n * kFactor in between.
void FixedAmpFrame::runPushPull(float* io, int n)
{
    const int m = n * kFactor;
    float* w = pushPullWork.growTo(m);
    upDown.upSample(io, w, kFactor, n);
    pair.process(w, m);
    upDown.dnSample(w, io, kFactor, n);
}

// Needs a DryCopy stage earlier in the same chain, or dry holds samples of another chunk. The two
// forms differ only in sign: with blendT 0.25, a dry sample of 1 and a processed one of 0.4, the
// inverted form gives 0.65 and the other -0.65.
void FixedAmpFrame::runBlend(float* io, int n)
{
    const float* x = dry.data;
    const float t = blendT;
    const float d = 1.0f - t;
    if (model.blend.inverted)
        for (int i = 0; i < n; ++i)
            io[i] = d * x[i] - t * io[i];
    else
        for (int i = 0; i < n; ++i)
            io[i] = t * io[i] - d * x[i];
}

// Reads the switch directly by its index, so only a model that has a switch may list this stage.
void FixedAmpFrame::runChannelCurves(float* io, int n)
{
    // Exactly 0.5 runs neither; the anti-alias histories carry over a change.
    const float s = value(model.switchIndex);
    if (s < kSwitchPoint)
        runStage({StageKind::Oversampled}, io, n);
    else if (s > kSwitchPoint)
        runStage({StageKind::FilteredPushPull}, io, n);
}

// Called once per block, so the speed of the glides depends on the block length. Fixed peaks get
// their target gain here, which is why designFilter sets only their shape.
void FixedAmpFrame::stepGlides()
{
    for (int i = 0; i < model.filterCount; ++i)
    {
        const FilterSetting& f = model.filters[i];
        if (f.kind == FilterKind::FixedPeak)
            biquads[i].setFixPKGain(filterGain(f, f.gainDb));
    }
    if (model.blend.knob >= 0)
    {
        const float k = value(model.blend.knob);
        const double target = model.blend.taperedTarget ? audioTaper(k) : k;
        // Covers 5 % of the remaining distance: from 0 towards 1 the blend reads 0.05, then
        // 0.0975, and passes the halfway point at the 14th block.
        blendT = static_cast<float>(blendT + 0.05 * (target - blendT));
    }
}

void FixedAmpFrame::process(float** inputs, float** outputs, int samples)
{
    // A bypassed model runs no block, so its glides stand still.
    blockStarting = true;
    FxBase::process(inputs, outputs, samples);
}

// Shows whole hertz with the fraction cut off, so 1234.7 reads 1234. If several filters share the
// knob, the first in the list supplies the number.
std::wstring FixedAmpFrame::customText(int index, float x)
{
    for (int i = 0; i < model.filterCount; ++i)
    {
        const FilterSetting& f = model.filters[i];
        if (f.freqKnob == index)
            return std::to_wstring(static_cast<int>(knobFrequency(f.freqLaw, f.hz, row(index).law.held(x))));
    }
    return FxBase::customText(index, x);
}

void FixedAmpFrame::runStage(const ChainStage& stage, float* io, int n)
{
    switch (stage.kind)
    {
    case StageKind::Filters: runFilters(stage.group, io, n); break;
    case StageKind::PreampKnob: preamp.process(io, io, n); break;
    case StageKind::PreampTaper: preampVolume.process(io, io, n); break;
    case StageKind::Oversampled:
        // The callback puts the model's between-curves filters inside the section, on the
        // section's own buffer w of m samples.
        section.run(io, n, [this](float* w, int m) { runFilters(model.betweenCurvesGroup, w, m); });
        break;
    case StageKind::PushPull: runPushPull(io, n); break;
    case StageKind::FilteredPushPull: section.runShaped(io, n, [this](float* w, int m) { pair.process(w, m); }); break;
    case StageKind::PolyThenRational:
        // The empty callback adds no filters, and only the first half of the pair is used, through
        // its rational curve.
        section.run(
            io, n, [](float*, int) {}, [this](float* w, int m) { pair.a.vDSP_rationalBiasProcess(w, w, m); });
        break;
    case StageKind::SwitchedGain:
        // With the switch off the signal passes at its own level; the gain is the one the
        // FixedGain stage uses.
        if (switchOn())
            vops::scale(io, model.fixedGain, io, n);
        break;
    case StageKind::DcBlocker: dcBlocker.DCBlockProcess(io, io, n); break;
    case StageKind::FixedGain: vops::scale(io, model.fixedGain, io, n); break;
    case StageKind::Presence: presence.process(io, io, n); break;
    case StageKind::Tonestack: stack.process(io, io, n); break;
    case StageKind::Master: master.process(io, io, n); break;
    case StageKind::PowerSupply: sag.processHardKnee(io, io, n); break;
    case StageKind::Cabinet: cab.vDSP_firProcess(io, io, static_cast<unsigned>(n)); break;
    case StageKind::OutputGain: vops::scale(io, outputGain, io, n); break;
    case StageKind::BasePushPull: pair.process(io, n); break;
    // For this stage the group number picks the curve, 0 the first and anything else the second.
    // It runs on io directly, without oversampling.
    case StageKind::Curve:
        (stage.group == 0 ? section.firstCurve : section.secondCurve).vDSP_poly4BiasProcess(io, io, n);
        break;
    case StageKind::DryCopy: vops::copy(io, dry.data, n); break;
    case StageKind::Blend: runBlend(io, n); break;
    case StageKind::ChannelCurves: runChannelCurves(io, n); break;
    case StageKind::IirCabinet:
    {
        FiltBiquad* sections[kCabIIRSectionCount];
        for (int i = 0; i < kCabIIRSectionCount; ++i)
            sections[i] = &iirSections[i];
        FiltBiquad::processCascade(sections, kCabIIRSectionCount, io, io, n);
        break;
    }
    }
}

// The flag set in process lets only the first call of a block step the glides, however many calls
// that block takes.
void FixedAmpFrame::processChannel(float* in, float* out, int n)
{
    if (blockStarting)
    {
        blockStarting = false;
        stepGlides();
    }
    // The stages work in place on the output, so a separate input buffer is copied once and left
    // unchanged.
    if (in != out)
        vops::copy(in, out, n);
    for (int s = 0; s < model.chainLength; ++s)
        if (sectionRuns(model.chain[s].section))
            runStage(model.chain[s], out, n);
}

bool FixedAmpFrame::sectionRuns(Section section) const
{
    if (section == Section::Always)
        return true;
    // An off section's stages keep their state; knobs still update them.
    const int knob = model.sectionSwitches[static_cast<int>(section) - 1];
    return knob < 0 || value(knob) > kSwitchPoint;
}

void FixedAmpFrame::reset()
{
    clearStates(onePoles, biquads, preamp, presence, section, dcBlocker, stack, sag, cab, iirSections);
}
