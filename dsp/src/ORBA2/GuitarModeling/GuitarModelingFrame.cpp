/*
 * Measures the player's guitar over a series of steps, then corrects it towards a chosen reference
 * guitar. State moves the block through level check, analysis, standby and play, and
 * processPiece() picks the work for the current status on top of a dry pass-through. In analysis,
 * completeStep() gathers a spectrum per step and EstimateUserResponse() merges them into the
 * selected pickup's response. UpdateFilterCoef() divides the reference by that response, and
 * GenFIR() makes the taps that playBlock() runs before the equalisers. Rebuilding belongs to the
 * parameter and data calls, while measuring happens in the audio path.
 */
#include "ORBA2/GuitarModeling/GuitarModelingFrame.h"

#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Core/StringFormat.h"
#include "Core/VectorOps.h"
#include "Fir/FIR2Imp.h"
#include "ToneMatching/FIRDataCheck.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr const wchar_t* kStatusTexts[] = {L"Reset", L"Input Check", L"Analyzing", L"Standby", L"Play"};
constexpr const wchar_t* kGuitarNames[kReferenceGuitars] = {
    L"Suhr Strat",    L"Suhr JM Pro", L"LP 57'",       L"StarPlayerTV",  L"ESP eclipse",
    L"ESP horizon",   L"Strat Quellin", L"Strat Rosewood", L"Strat Sunburst", L"Tele 52",
    L"ES335 1963",    L"ES335 CS",    L"Gretsch G6122", L"Jackson Tarn",  L"Twave",
    L"Jazzmaster",    L"Musicman",    L"PRS24 CS",     L"PRS22 CS",      L"Strat Dravik2",
};
constexpr const wchar_t* kPickupNames[kReferencePickups] = {L"Neck Pickup", L"Middle Pickup", L"Bridge Pickup"};

// The user equaliser: corner, Q or shelf shape, and the gain law dB = scale x + offset.
struct UserBand
{
    int filter; // position in the channel's chain
    float hz, shape, scale, offset;
};
// Indexed by parameter index minus UserPeak1760, so the rows must keep the parameters' order. A
// knob at 0.5 gives 0 dB in every row, as 24 * 0.5 - 12 or 40 * 0.5 - 20.
constexpr UserBand kUserBands[] = {
    {3, 1760.0f, 0.7f, 24.0f, -12.0f}, // UserPeak1760
    {4, 4000.0f, 8.0f, 40.0f, -20.0f}, // UserHighShelf4000
    {2, 880.0f, 0.7f, 24.0f, -12.0f},  // UserPeak880
    {1, 440.0f, 0.7f, 24.0f, -12.0f},  // UserPeak440
    {0, 220.0f, 4.0f, 24.0f, -12.0f},  // UserLowShelf220
};
constexpr int kReferenceBandFilter[kReferenceEqBands] = {3, 4, 2, 1, 0}; // table order -> chain order
constexpr int kLowShelfFilter = 0, kHighShelfFilter = 4;

constexpr float kGuitarModelingFrameSmoothing = 0.001f;
constexpr float kQuietLimitSeconds = 30.0f;
constexpr float kWindowSeconds = 4.0f;
constexpr float kPassSeconds = 4.0f;
constexpr float kMeasuredFloor = 1e-5f;
constexpr double kDesignRate = 44100.0;
constexpr int kResampledFrom = 1024;

// The band at position `filter` of a channel's five: a low shelf, three
// peaks, a high shelf.
BiquadCoeffs bandDesign(int filter, float gainDb, float hz, float shape, float rate)
{
    if (filter == kLowShelfFilter)
        return biquad::lowShelf(gainDb, hz, shape, rate);
    if (filter == kHighShelfFilter)
        return biquad::highShelf(gainDb, hz, shape, rate);
    return biquad::peak(gainDb, hz, shape, rate);
}

// Every text is the block's own (customText); the guitar, pickup, step and
// stored-only values pass as given, the block holds them itself.
constexpr ParameterLaw kHeld = law::custom();
constexpr ParameterLaw kAsGiven = [] {
    ParameterLaw l = law::custom();
    l.bounded = false;
    return l;
}();
// The pickup: 0, 1 or 2.
constexpr ParameterLaw kPickup = law::spanning(kAsGiven, 0.0f, 2.0f);
constexpr ParameterRow kGuitarModelingFrameParameters[GuitarModelingFrame::Count] = {
    {nullptr, 0.0f, kHeld}, {nullptr, 0.0f, kAsGiven}, {nullptr, 0.0f, kPickup}, {nullptr, 0.5f, kHeld},
    {nullptr, 0.5f, kHeld}, {nullptr, 0.5f, kHeld},    {nullptr, 0.5f, kHeld},    {nullptr, 0.5f, kHeld},
    {nullptr, 1.0f, kHeld}, {nullptr, 0.5f, kHeld},    {nullptr, 0.0f, kAsGiven}, {nullptr, 44100.0f, kAsGiven},
    {nullptr, 0.0f, kHeld}, {nullptr, 0.0f, kHeld},    {nullptr, 0.0f, kHeld},
};

// The integer nearest to v, or `otherwise` for a value no integer is near.
int nearestInt(float v, int otherwise)
{
    // Written as a negated test so that NaN fails it too; lround has no usable result for NaN or
    // for values beyond the integer range.
    if (!(std::fabs(v) < 1.0e6f))
        return otherwise;
    return static_cast<int>(std::lround(v));
}

// floor(10 x), or -1 for a value that names no step.
int stepOf(float x)
{
    if (!(std::fabs(x) < 1.0e6f))
        return -1;
    // floor keeps small negatives out: -0.05 gives -1, which the step command refuses, where a
    // plain cast would give step 0.
    return static_cast<int>(std::floor(10.0f * x));
}

const wchar_t* stateText(float x)
{
    // The limits are those of runStateCommand(), so a text names the state its value would select.
    // The listed values 0, 0.25, 0.5, 0.75 and 1 fall one into each range.
    if (x < 0.2f)
        return kStatusTexts[0];
    if (x < 0.4f)
        return kStatusTexts[1];
    if (x < 0.6f)
        return kStatusTexts[2];
    if (x < 0.8f)
        return kStatusTexts[3];
    return kStatusTexts[4];
}

std::wstring guitarText(int g)
{
    return g >= 0 && g < kReferenceGuitars ? kGuitarNames[g] : L"target error";
}

std::wstring pickupText(int p)
{
    return p >= 0 && p < kReferencePickups ? kPickupNames[p] : L"pickup error";
}

std::wstring fretText(float x)
{
    // Steps are two frets apart: x = 0.3 is step 3, fret 6.
    return wstringWithFormat(L"Reset to fret %d", 2 * stepOf(x));
}

// Straight lines between the marked points of `values` (positions listed in
// increasing order); nothing is drawn after the last one.
void joinPoints(float* values, const int* positions, int count)
{
    // The first line starts at index 0, so values[0] must be set before the call. With values[0] =
    // 1 and a first point of 3 at index 4, the gap fills with 1.5, 2 and 2.5. A point at index 0
    // skips the inner loop and so divides by nothing.
    int anchor = 0;
    for (int i = 0; i < count; ++i)
    {
        const int j = positions[i];
        for (int k = anchor; k < j; ++k)
            values[k] = values[anchor]
                        + static_cast<float>(k - anchor) * (values[j] - values[anchor]) / static_cast<float>(j - anchor);
        anchor = j;
    }
}
} // namespace

// The analysis buffers get their full size here, so measuring later only fills or copies them.
GuitarModelingFrame::GuitarModelingFrame(const GuitarModelingVariant& v)
    : FxBase(kGuitarModelingFrameParameters, Count), variant(v),
      stepSpectra(static_cast<size_t>(v.steps), std::vector<float>(kBins, 0.0f)), combined(kBins), envelope1(kBins),
      envelope2(kBins), envelope3(kBins), estimateBins(kBins), correctionBins(kBins), frequencyAxis(kBins),
      coefs(kCoefficientRoom), peakValues(kBins), valleyValues(kBins), peakPositions(kBins), valleyPositions(kBins)
{
    for (auto& m : measured)
        m.assign(kBins, 0.0f);
    // Normalised axis for the FIR design: exactly 0 at the first bin and 1 at the last.
    for (int i = 0; i < kBins; ++i)
        frequencyAxis[static_cast<size_t>(i)] = static_cast<float>(i) / static_cast<float>(kBins - 1);
    for (int c = 0; c < 2; ++c)
    {
        dry[c].growTo(kMaxChunkSamples);
        wet[c].growTo(kMaxChunkSamples);
    }
    smoothedMix.setCoefficient(kGuitarModelingFrameSmoothing);
    smoothedGain.setCoefficient(kGuitarModelingFrameSmoothing);
    // The simple block has no level check: it counts as passed from the start.
    passFlag = variant.levelCheck ? 0 : 1;
    // Settings first, the guitar and pickup (which rebuild the correction)
    // last; the state and step commands act in setParameter only.
    static constexpr int kOrder[Count] = {State,       Step,          StoredOnly,  OutputLevel, Mix,
                                          NeckEnhance, MiddleEnhance, BridgeEnhance, UserLowShelf220,
                                          UserPeak440, UserPeak880,   UserPeak1760, UserHighShelf4000,
                                          Guitar,      Pickup};
    // Pickup has to come after Guitar: during a rate change Guitar skips its rebuild and relies on
    // Pickup to do it and to clear rateChanging.
    setApplicationOrder(kOrder);
}

// ---- Parameters ----------------------------------------------------------

void GuitarModelingFrame::setParameter(int index, float value)
{
    // The base class stores the value first, because the state command works on the held value,
    // not the raw argument. Sending the same value twice runs the command twice.
    FxBase::setParameter(index, value);
    if (index == State)
        runStateCommand(this->value(State), true);
    else if (index == Step)
        runStepCommand(value);
}

void GuitarModelingFrame::applyParameter(int index, float x)
{
    switch (index)
    {
    case Guitar:
    {
        // Guitars are numbered in thousandths: 0.007 is guitar 7. Rounding is needed because the
        // float product may fall just below the integer. A value outside the table keeps the
        // previous guitar.
        const int g = nearestInt(1000.0f * x, -1);
        if (g >= 0 && g < kReferenceGuitars)
            guitar = g;
        // Building here as well would design the FIR twice for one rate change, the first time
        // with a pickup that may be about to change.
        if (!rateChanging)
            UpdateFilterCoef();
        break;
    }
    case Pickup:
    {
        const int p = nearestInt(x, -1);
        if (p >= 0 && p < kReferencePickups)
            pickup = p;
        UpdateFilterCoef();
        if (rateChanging)
        {
            // After a rate change the reference equaliser stays flat until a
            // rebuild, unless the block is in standby or play.
            rateChanging = false;
            if (status != kStandby && status != kPlay)
                setReferenceFiltersFlat();
        }
        break;
    }
    case UserPeak1760:
    case UserHighShelf4000:
    case UserPeak880:
    case UserPeak440:
    case UserLowShelf220: designUserBand(index, x); break;
    case Mix: mixTarget = x; break;
    // 0.5 is 0 dB; the ends are -12 and +12 dB.
    case OutputLevel: outputGain = dbToGain(24.0f * x - 12.0f); break;
    case NeckEnhance:
    case MiddleEnhance:
    // The three enhance parameters must stay consecutive and in pickup order, as the offset is
    // later used with the pickup index. 0.002 is stored as 2, the value that selects the second
    // reference set.
    case BridgeEnhance: enhance[index - NeckEnhance] = nearestInt(1000.0f * x, 0); break;
    default: break; // the commands act in setParameter; 11 is stored only
    }
}

void GuitarModelingFrame::prepareForRate()
{
    // Anything heard at the old rate is dropped. Finished step spectra and measured responses
    // stay.
    const float rate = sampleRate;
    analyser.setSampleRate(rate);
    analyser.reset();
    detector.setSampleRate(rate);
    detector.reset();
    quietTime = 0.0f;
    quietCount = 0;
    rateChanging = true;
}

void GuitarModelingFrame::designUserBand(int index, float x)
{
    const UserBand& b = kUserBands[index - UserPeak1760];
    const float gainDb = b.scale * x + b.offset;
    const float rate = sampleRate;
    // Changes one user section and leaves the reference half of the published set alone; process()
    // loads the set when its generation is new.
    publishDesign(equaliser, [&](Equaliser& e) { e.user[b.filter] = bandDesign(b.filter, gainDb, b.hz, b.shape, rate); });
}

void GuitarModelingFrame::setReferenceFilters(const float* set)
{
    const float rate = sampleRate;
    publishDesign(equaliser, [&](Equaliser& e) {
        for (int b = 0; b < kReferenceEqBands; ++b)
        {
            // Each band takes three values in a row: gain in dB, frequency and shape. Band 1
            // therefore starts at set[3].
            const float gainDb = set[3 * b], hz = set[3 * b + 1], shape = set[3 * b + 2];
            const int f = kReferenceBandFilter[b];
            e.reference[f] = bandDesign(f, gainDb, hz, shape, rate);
        }
    });
}

void GuitarModelingFrame::setReferenceFiltersFlat()
{
    // 0 dB at the row's corners and shapes (those of every row).
    float flat[kReferenceEqSetValues];
    std::copy(referenceRow().equaliser, referenceRow().equaliser + kReferenceEqSetValues, flat);
    for (int b = 0; b < kReferenceEqBands; ++b)
        flat[3 * b] = 0.0f;
    setReferenceFilters(flat);
}

const GuitarTargetRow& GuitarModelingFrame::referenceRow() const
{
    const GuitarTargetRow* tables[kReferencePickups] = {NeckTargetTable, MidTargetTable, BridgeTargetTable};
    // No range check is needed after a parameter change, since applyParameter() accepts only
    // indexes inside these tables.
    return tables[pickup][guitar];
}

// ---- Commands --------------------------------------------------------------

void GuitarModelingFrame::restartListening()
{
    // Forgets what is being heard now, including unread failure and timeout reports, but not the
    // steps already finished.
    analyser.reset();
    detector.reset();
    failureReason = 0;
    timeout = false;
    quietTime = 0.0f;
    quietCount = 0;
}

void GuitarModelingFrame::resetMeasurement()
{
    // Clearing coefs does not silence a playing correction, because GenFIR() gives each FIR its
    // own copy of the taps.
    step = 0;
    done.fill(0);
    for (auto& s : stepSpectra)
        std::fill(s.begin(), s.end(), 0.0f);
    for (auto* v : {&combined, &envelope1, &envelope2, &envelope3, &estimateBins, &correctionBins, &coefs})
        std::fill(v->begin(), v->end(), 0.0f);
}

// asCommand is false when reset() replays the stored value. That replay must neither erase
// measured pickups in the reset state nor rebuild the correction in play.
void GuitarModelingFrame::runStateCommand(float x, bool asCommand)
{
    if (x < 0.2f)
    {
        restartListening();
        detector.setLevelCheckMode(0);
        resetMeasurement();
        for (auto* v : {&peakValues, &valleyValues})
            std::fill(v->begin(), v->end(), 0.0f);
        // Only the command forgets the measured pickups: a power switch or a
        // recovery (reset) keeps what was measured or restored.
        for (int p = 0; asCommand && p < kReferencePickups; ++p)
        {
            std::fill(measured[static_cast<size_t>(p)].begin(), measured[static_cast<size_t>(p)].end(), 0.0f);
            measuredFlag[static_cast<size_t>(p)] = false;
        }
        status = kReset;
    }
    else if (x < 0.4f)
    {
        restartListening();
        detector.setLevelCheckMode(1);
        status = kInputCheck;
        levelWindow.reset();
        passTime = 0.0f;
        // Entering the level check takes back an earlier pass, except on the simple block, which
        // stays passed.
        passFlag = variant.levelCheck ? 0 : 1;
    }
    else if (x < 0.6f)
    {
        detector.setLevelCheckMode(0);
        // Analysis starts only from reset or input check. After an estimate the status is standby
        // while the stored State may still be 0.5, so without this test a replay by reset() would
        // erase the response just measured.
        if (status == kReset || status == kInputCheck)
        {
            status = kAnalysisOngoing;
            std::fill(measured[static_cast<size_t>(pickup)].begin(), measured[static_cast<size_t>(pickup)].end(), 0.0f);
            measuredFlag[static_cast<size_t>(pickup)] = false;
        }
    }
    else if (x < 0.8f)
        status = kStandby;
    else
    {
        status = kPlay;
        if (asCommand)
            UpdateFilterCoef();
    }
}

void GuitarModelingFrame::runStepCommand(float x)
{
    const int s = stepOf(x);
    // Outside the block's steps, or a later step outside a measurement: stored only.
    if (s < 0 || s >= variant.steps || (s != 0 && status != kAnalysisOngoing))
        return;
    step = s;
    // Going back to a step discards it and all later ones but keeps the earlier ones. With five
    // steps, a return to step 2 clears 2, 3 and 4.
    for (int k = s; k < variant.steps; ++k)
    {
        done[static_cast<size_t>(k)] = 0;
        std::fill(stepSpectra[static_cast<size_t>(k)].begin(), stepSpectra[static_cast<size_t>(k)].end(), 0.0f);
    }
    analyser.reset();
    detector.reset();
    detector.setLevelCheckMode(0);
    quietTime = 0.0f;
    quietCount = 0;
}

void GuitarModelingFrame::reset()
{
    quietTime = 0.0f;
    quietCount = 0;
    analyser.reset();
    detector.reset();
    // The state command again, without a rebuild (nothing the correction is
    // made from has changed, and reset() may run on the audio thread).
    runStateCommand(value(State), false);
    levelClass = 0;
    // Both glides restart from 0, so play fades in from silence instead of jumping to the knob
    // values.
    smoothedMix.jumpTo(0.0f);
    smoothedGain.jumpTo(0.0f);
    step = 0;
    // In the other states the finished spectra and their done flags survive, although step has
    // gone back to 0.
    if (status == kReset)
        resetMeasurement();
    for (auto* v : {&peakValues, &valleyValues})
        std::fill(v->begin(), v->end(), 0.0f);
    std::fill(peakPositions.begin(), peakPositions.end(), 0);
    std::fill(valleyPositions.begin(), valleyPositions.end(), 0);
    for (auto& chain : filters)
        clearStates(chain);
    for (auto& f : fir)
        f.reset();
}

// ---- Texts and lists -----------------------------------------------------------

std::wstring GuitarModelingFrame::customText(int index, float x)
{
    switch (index)
    {
    // The text comes from status, not x, because the block enters standby by itself when an
    // estimate succeeds, and the stored State does not follow.
    case State: return status >= kReset && status <= kPlay ? kStatusTexts[status] : L"status error";
    case Guitar: return guitarText(guitar);
    case Pickup: return pickupText(pickup);
    case Mix: return wstringWithFormat(L"%1.1f%%", static_cast<double>(100.0f * value(Mix)));
    case Step: return fretText(x);
    default: return L"empty";
    }
}

std::wstring GuitarModelingFrame::getParameterText(int index, float x)
{
    // These texts describe the value passed in, whereas customText() describes what the block
    // holds for state, guitar and pickup. An unknown guitar value reads as an error here even
    // though the block would keep its old guitar.
    switch (index)
    {
    case State: return stateText(x);
    case Guitar: return guitarText(nearestInt(1000.0f * x, -1));
    case Pickup: return pickupText(nearestInt(x, -1));
    case Step: return fretText(x);
    default:
        if (index < 0 || index >= Count)
            return {};
        return tenthsText(x);
    }
}

IFxCommon::TypeAndValueList GuitarModelingFrame::getParameterTypeAndValueList(int index)
{
    auto thousandths = [](int count) {
        std::vector<float> v;
        // The inverse of nearestInt(1000 x): entry 7 is 0.007 and comes back as 7.
        for (int k = 0; k < count; ++k)
            v.push_back(static_cast<float>(k * 0.001));
        return v;
    };
    switch (index)
    {
    case State: return {1, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}};
    case Guitar: return {1, thousandths(kReferenceGuitars)};
    case Pickup: return {1, {0.0f, 1.0f, 2.0f}};
    case Step:
    {
        std::vector<float> v;
        // One entry per step of this variant, spaced so that stepOf() returns k.
        for (int k = 0; k < variant.steps; ++k)
            v.push_back(static_cast<float>(k * 0.1));
        return {1, v};
    }
    case StoredOnly: return {1, {44100.0f}};
    case NeckEnhance:
    case MiddleEnhance:
    case BridgeEnhance: return {1, thousandths(3)};
    default: return {0, {0.0f, 1.0f}};
    }
}

// ---- Realtime and binary data ------------------------------------------------

int GuitarModelingFrame::realtimeDataSize(int dataId)
{
    return dataId >= 0 && dataId < kRealtimeIds ? static_cast<int>(sizeof(float)) : 0;
}

bool GuitarModelingFrame::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    if (buffer == nullptr || dataId < 0 || dataId >= kRealtimeIds || bufferSize < static_cast<int>(sizeof(float)))
        return false;
    float v = 0.0f;
    switch (dataId)
    {
    case 0: v = static_cast<float>(step); break;
    case 1: v = status == kAnalysisOngoing ? static_cast<float>(detector.getInputNoteCnt()) : 0.0f; break;
    case 2: v = variant.levelCheck ? static_cast<float>(levelClass) : 0.0f; break;
    case 3:
        // Reading consumes the reason: the next read gives 0 until another attempt fails.
        v = static_cast<float>(failureReason);
        failureReason = 0;
        break;
    case 4:
        // Also cleared by reading, but measureBlock() raises it again on its next block while the
        // silence lasts.
        v = timeout ? 1.0f : 0.0f;
        timeout = false;
        break;
    case 5: v = measuredFlag[static_cast<size_t>(pickup)] ? 1.0f : 0.0f; break;
    default: v = static_cast<float>(passFlag); break;
    }
    std::memcpy(buffer, &v, sizeof v);
    return true;
}

int GuitarModelingFrame::getBinaryDataSize(int dataId)
{
    return dataId >= 0 && dataId < kReferencePickups ? kResponseBytes : 0;
}

bool GuitarModelingFrame::getBinaryData(int dataId, void* buffer, int bufferSize)
{
    // A pickup without a measurement is refused and the buffer is left untouched, so the caller
    // never mistakes cleared bins for a response.
    if (buffer == nullptr || dataId < 0 || dataId >= kReferencePickups || bufferSize < kResponseBytes
        || !measuredFlag[static_cast<size_t>(dataId)])
        return false;
    std::memcpy(buffer, measured[static_cast<size_t>(dataId)].data(), kResponseBytes);
    return true;
}

bool GuitarModelingFrame::setBinaryData(int dataId, void* data, int size)
{
    if (data == nullptr || dataId < 0 || dataId >= kReferencePickups || size != kResponseBytes)
        return false;
    const float* response = static_cast<const float*>(data);
    // A response that is not all finite would silence the correction: refused.
    if (!vops::allFinite(response, kBins))
        return false;
    std::copy(response, response + kBins, measured[static_cast<size_t>(dataId)].begin());
    // The restored response becomes the only one marked as measured. The other pickups keep their
    // bins, but getBinaryData() refuses them and UpdateFilterCoef() does not read them.
    for (int p = 0; p < kReferencePickups; ++p)
        measuredFlag[static_cast<size_t>(p)] = p == dataId;
    UpdateFilterCoef();
    return true;
}

// ---- Estimate and correction ----------------------------------------------------

void GuitarModelingFrame::storeStepSpectrum(int s, const float* spectrum)
{
    if (s < 0 || s >= variant.steps)
        return;
    std::copy(spectrum, spectrum + kBins, stepSpectra[static_cast<size_t>(s)].begin());
    done[static_cast<size_t>(s)] = 1;
}

bool GuitarModelingFrame::earlierStepsDone() const
{
    int sum = 0;
    for (int k = 0; k < variant.steps; ++k)
        sum += done[static_cast<size_t>(k)];
    return sum == variant.steps - 1;
}

int GuitarModelingFrame::firstMissingStep() const
{
    for (int k = 0; k < variant.steps; ++k)
        if (done[static_cast<size_t>(k)] == 0)
            return k;
    return 0;
}

bool GuitarModelingFrame::EstimateUserResponse()
{
    if (!earlierStepsDone())
        return false;
    status = kStandby;
    std::fill(combined.begin(), combined.end(), 0.0f);
    // Takes the largest value per bin over all steps: 0.2, 0.5 and 0.3 give 0.5. A bin that is
    // strong in just one step thus keeps its full level, where an average would lower it.
    for (const auto& s : stepSpectra)
        for (int k = 0; k < kBins; ++k)
            combined[static_cast<size_t>(k)] = std::max(combined[static_cast<size_t>(k)], s[static_cast<size_t>(k)]);
    step = 0;
    // Each pass smooths the result of the one before, so envelope3 is the smoothest and envelope1
    // keeps the most detail.
    PeakValleyEnv(combined.data(), envelope1.data(), kBins);
    PeakValleyEnv(envelope1.data(), envelope2.data(), kBins);
    PeakValleyEnv(envelope2.data(), envelope3.data(), kBins);

    float* e = estimateBins.data();
    std::fill(estimateBins.begin(), estimateBins.end(), 0.0f);
    // Smoothing grows with frequency: bins 0 to 15 come from the first envelope, 16 to 63 from the
    // second and the rest from the third.
    for (int k = 16; k < 64; ++k)
        e[k] = envelope2[static_cast<size_t>(k)];
    // The last bin stays 0, which GetResponseDiff() turns into a neutral correction of 1.
    for (int k = 64; k < kBins - 1; ++k)
        e[k] = envelope3[static_cast<size_t>(k)];
    // The low bins are scaled to meet the higher ones; a zero envelope where
    // they meet leaves them unscaled (the scale would be undefined).
    const float low = envelope1[15] != 0.0f ? envelope2[16] / envelope1[15] : 1.0f;
    // With 2 at bin 15 of the first envelope and 1 at bin 16 of the second, the scale is 0.5 and
    // the two sides meet at 1.
    for (int k = 0; k < 16; ++k)
        e[k] = envelope1[static_cast<size_t>(k)] * low;
    const float join = envelope2[63] != 0.0f ? envelope3[64] / envelope2[63] : 1.0f;
    // This scale covers bins 0 to 63, including those already scaled, so closing the seam at 64
    // does not open the one at 16.
    for (int k = 0; k < 64; ++k)
        e[k] *= join;

    measured[static_cast<size_t>(pickup)] = estimateBins; // same size: no allocation
    // Only the response is stored here, on the audio path. The filter that uses it is built by the
    // next call that rebuilds, such as the play command.
    measuredFlag[static_cast<size_t>(pickup)] = true;
    return true;
}

void GuitarModelingFrame::PeakValleyEnv(const float* src, float* dst, int n)
{
    // The scratch arrays hold kBins values and are shared by every call, so calls must not overlap
    // in time.
    n = std::min(n, kBins);
    if (n <= 0)
        return;
    float* peaks = peakValues.data();
    float* valleys = valleyValues.data();
    int* peakAt = peakPositions.data();
    int* valleyAt = valleyPositions.data();
    std::fill(peaks, peaks + n, 0.0f);
    std::fill(valleys, valleys + n, 0.0f);
    int peakCount = 0, valleyCount = 0;
    for (int i = 1; i < n - 1; ++i)
    {
        // Both comparisons are strict, so a flat top such as 1, 2, 2, 1 counts as neither peak nor
        // valley and the line passes over it.
        const float left = src[i] - src[i - 1], right = src[i] - src[i + 1];
        if (left > 0.0f && right > 0.0f)
        {
            peaks[i] = src[i];
            peakAt[peakCount++] = i;
        }
        else if (left < 0.0f && right < 0.0f)
        {
            valleys[i] = src[i];
            valleyAt[valleyCount++] = i;
        }
    }
    // The end points belong to both curves; index 0 is where joinPoints() begins its first line.
    peaks[0] = valleys[0] = src[0];
    peaks[n - 1] = valleys[n - 1] = src[n - 1];
    joinPoints(peaks, peakAt, peakCount);
    joinPoints(valleys, valleyAt, valleyCount);
    // The envelope is the midpoint of the peak line and the valley line. For 1, 3, 2, 4, 2 the
    // peak line at index 2 lies between 3 and 4 at 3.5, the valley there is 2, and the result is
    // 2.75. src is no longer read here, so dst may be the same array.
    for (int i = 0; i < n; ++i)
        dst[i] = (peaks[i] + valleys[i]) * 0.5f;
}

void GuitarModelingFrame::GetResponseDiff(const float* measuredBins, float* out, int n)
{
    const GuitarTargetRow& row = referenceRow();
    refWetGain = row.wetGain;
    // The correction is target over measured: 0.5 over 0.25 gives a gain of 2. Bins at or below
    // the floor get 1, because dividing by almost nothing would demand an enormous boost.
    for (int i = 0; i < std::min(n, kBins); ++i)
        out[i] = measuredBins[i] <= kMeasuredFloor ? 1.0f : row.response[i] / measuredBins[i];
}

void GuitarModelingFrame::UpdateFilterCoef()
{
    // Without a measurement for this pickup, the correction bins and the wet gain keep their last
    // contents, while the equaliser and level below still follow the selected row.
    if (measuredFlag[static_cast<size_t>(pickup)])
        GetResponseDiff(measured[static_cast<size_t>(pickup)].data(), correctionBins.data(), kBins);
    ++builds;
    const GuitarTargetRow& row = referenceRow();
    // Each row holds two equaliser sets and two levels. Enhance value 2 picks the second of both;
    // any other value picks the first.
    const int set = enhance[pickup] == 2 ? 1 : 0;
    std::copy(row.equaliser + set * kReferenceEqSetValues, row.equaliser + (set + 1) * kReferenceEqSetValues,
              refEq.begin());
    setReferenceFilters(refEq.data());
    // Must be set before GenFIR(), which hands the product of level and wet gain over together
    // with the taps.
    refLevel = dbToGain(row.levels[set]);
    GenFIR();
}

// Designs at 44.1 kHz whatever the running rate, then stretches the taps to that rate. It
// allocates, so it has to stay out of the block processing below.
void GuitarModelingFrame::GenFIR()
{
    float* c = coefs.data();
    FIR2Imp::CreatFIR(kBins, frequencyAxis.data(), correctionBins.data(), kDesignTaps, c);
    FIRDataCheck::MinimumPhaseCheck(c, kDesignTaps);
    const float rate = sampleRate;
    lastResampledCount = 0;
    if (rate != static_cast<float>(kDesignRate))
    {
        const double ratio = rate / kDesignRate;
        // The impulse keeps its duration, so its length grows with the rate: at 48 kHz 1024 *
        // 48000 / 44100 rounds to 1115 samples, of which the first 1024 are kept.
        const int m = static_cast<int>(std::lround(kResampledFrom * ratio));
        std::vector<float> resampled(static_cast<size_t>(std::max(m, 1)), 0.0f);
        designResampler.setParameter(0, 0.0f);
        designResampler.setParameter(1, static_cast<float>(ratio));
        designResampler.reset();
        if (m > 0)
            designResampler.process_fixed_outsize(c, resampled.data(), kResampledFrom, m);
        lastResampledCount = m;
        if (rate == 48000.0f)
            taps = 1024;
        else if (rate == 88200.0f || rate == 96000.0f)
            taps = 2048;
        // Clears the whole room first, so no taps of the unresampled design remain behind the
        // copied ones.
        std::fill(coefs.begin(), coefs.end(), 0.0f);
        std::copy(resampled.begin(), resampled.begin() + std::min(m, taps), coefs.begin());
    }
    // The reference level and wet gain travel with the taps, so no block
    // plays one correction at another's level.
    for (auto& f : fir)
        f.useOwned(std::vector<float>(coefs.begin(), coefs.begin() + taps), refLevel * refWetGain);
}

// ---- Audio ------------------------------------------------------------------------

void GuitarModelingFrame::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int channels) {
        {
            // The inner braces end this reading before any audio is processed, so the shared set
            // is held only while its coefficients are copied.
            RealtimeHandover<Equaliser>::Reading e(equaliser);
            if (appliedEq.needs(e->generation))
                for (auto& chain : filters)
                    for (int f = 0; f < 5; ++f)
                    {
                        // Filters 0 to 4 are the user's equaliser and 5 to 9 the reference
                        // guitar's; playBlock() runs them in that order.
                        loadCoeffs(chain[f], e->user[f]);
                        loadCoeffs(chain[5 + f], e->reference[f]);
                    }
        }
        forEachPairPiece(param.ppInputs, param.ppOutputs, channels, param.iSamples,
                         [&](float* const* in, float* const* out, int n) { processPiece(in, out, channels, n); });
    });
}

void GuitarModelingFrame::processPiece(float* const* in, float* const* out, int channels, int n)
{
    // All inputs are saved before any output is written, since a host may pass the same buffers
    // for both. The piece must fit the kMaxChunkSamples these buffers were grown to.
    for (int c = 0; c < channels; ++c)
        vops::copy(in[c], dry[c].data, n);
    // The dry signal is the output in every state but play, so the player hears the plain guitar
    // while being measured.
    for (int c = 0; c < channels; ++c)
        vops::copy(dry[c].data, out[c], n);
    if (status == kInputCheck && variant.levelCheck)
        levelCheckBlock(n);
    else if (status == kAnalysisOngoing)
        measureBlock(n);
    else if (status == kPlay)
        playBlock(out, channels, n);
}

void GuitarModelingFrame::levelCheckBlock(int n)
{
    // Level check and measurement listen to the first channel alone.
    detector.analyze(dry[0].data, n);
    levelClass = detector.getPreviewStatus();
    // A detector that has ended is started again, so the level display keeps following the input.
    if (detector.getInputStatus() == GuitarModelingInputDetect::kEnded)
    {
        detector.reset();
        detector.setLevelCheckMode(1);
    }
    failureReason = 0;
    timeout = false;
    quietTime = 0.0f;
    quietCount = 0;

    const float d = static_cast<float>(n) / sampleRate;
    // The window is counted in blocks of the current size: 512 samples at 48 kHz last 10.67 ms, so
    // 4 s is 375 blocks.
    const int blocks = std::max(1, static_cast<int>(std::lround(kWindowSeconds / d)));
    levelWindow.add(levelClass, d);
    const LevelCheckWindow::Times t = levelWindow.over(blocks);
    // Passing needs at least 2 s of good level within the window, held for 4 s on end; any loud
    // time in the window starts the count again. From silence that takes about 6 s. Once set,
    // passFlag stays set until the next input check.
    if (t.loud > 0.0f)
        passTime = 0.0f;
    else if (t.good >= 0.5f * kWindowSeconds)
    {
        passTime += d;
        if (passTime >= kPassSeconds)
            passFlag = 1;
    }
    else
        passTime = 0.0f;
}

void GuitarModelingFrame::measureBlock(int n)
{
    analyser.analyze(dry[0].data, n);
    detector.analyze(dry[0].data, n);
    const int s = detector.getInputStatus();
    // Silence is counted in whole samples and converted afterwards, so no rounding error builds up
    // over 30 s of small blocks.
    if (detector.getInputNoteCnt() == 0)
        quietCount += n;
    else
        quietCount = 0;
    quietTime = static_cast<float>(quietCount) / sampleRate;
    // The timeout is only reported; listening goes on and a late note still counts.
    if (quietTime > kQuietLimitSeconds)
        timeout = true;

    if (s == GuitarModelingInputDetect::kComplete)
        completeStep();
    else if (s == GuitarModelingInputDetect::kEnded)
    {
        // The reason is read before the detector is reset. step does not change, so the player
        // repeats the same step.
        failureReason = detector.getInputDetectionFailedReason();
        detector.reset();
        detector.setLevelCheckMode(0);
        analyser.reset();
        quietCount = 0;
    }
}

void GuitarModelingFrame::completeStep()
{
    // Kept in a local because a successful estimate sets step back to 0.
    const int completed = step;
    // The spectrum has to be taken before the analyser is reset on the next line.
    analyser.getMaxFreqResponse(stepSpectra[static_cast<size_t>(completed)].data(), kBins);
    analyser.reset();
    detector.reset();
    const int last = variant.steps - 1;
    // The estimate runs before the last step is marked done, because earlierStepsDone() expects
    // the count to be one short of the total.
    const bool estimated = completed == last && EstimateUserResponse();
    done[static_cast<size_t>(completed)] = 1;
    if (estimated)
        step = 0;
    else if (completed == last)
        step = firstMissingStep(); // an earlier step is missing: play it now
    else
        step = completed + 1;
    quietCount = 0;
}

void GuitarModelingFrame::playBlock(float* const* out, int channels, int n)
{
    for (int c = 0; c < channels; ++c)
    {
        float* y = wet[c].data;
        // The FIR returns the level that came with the taps it used, so the scaling after the
        // equalisers matches the correction actually played.
        const float level = fir[c].process(dry[c].data, y, n);
        for (auto& f : filters[c])
            f.process(y, y, n);
        vops::scale(y, level, y, n);
    }
    smoothedMix.setTarget(mixTarget);
    smoothedGain.setTarget(outputGain);
    const float* x0 = dry[0].data;
    // In mono this is channel 0 again, which keeps the pointer valid without a second channel.
    const float* x1 = dry[channels - 1].data;
    const float* y0 = wet[0].data;
    const float* y1 = wet[channels - 1].data;
    for (int i = 0; i < n; ++i)
    {
        // One step per sample serves both channels, so left and right move together. The output
        // gain also covers the dry share: with mix 0.25, a quarter wet and three quarters dry are
        // summed and then scaled.
        const float m = smoothedMix.step();
        const float g = smoothedGain.step();
        out[0][i] = (m * y0[i] + (1.0f - m) * x0[i]) * g;
        if (channels == 2)
            out[1][i] = (m * y1[i] + (1.0f - m) * x1[i]) * g;
    }
}
