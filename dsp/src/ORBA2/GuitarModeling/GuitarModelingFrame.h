#pragma once

#include "Core/AutoBuffer.h"
#include "Core/DesignHandover.h"
#include "Core/FxBase.h"
#include "Core/Glide.h"
#include "Core/RealtimeHandover.h"
#include "Filters/BiquadDesign.h"
#include "Filters/FiltBiquad.h"
#include "Fir/RealtimeFir.h"
#include "ORBA2/GuitarModeling/GuitarModelingInputDetect.h"
#include "ORBA2/GuitarModeling/GuitarReferenceTables.h"
#include "ORBA2/GuitarModeling/LevelCheckWindow.h"
#include "Oversampling/Resample.h"
#include "Spectral/FreqResponse.h"

#include <array>
#include <vector>

// How the two guitar-modelling blocks differ: the number of measurement steps
// and whether a level check runs before the measurement.
struct GuitarModelingVariant
{
    int steps;
    bool levelCheck;
};

// Guitar-to-guitar modelling: measures the player's guitar pickup by pickup
// while single notes are plucked at a few fret positions, estimates a smooth
// magnitude response from the spectra of those notes, and plays the guitar
// through a minimum-phase correction toward one of twenty reference guitars,
// then a five-band equaliser for the player, the reference equaliser and
// level, a dry/wet mix and an output level. Parameter 0 carries the state
// commands and 10 the step commands; realtime data 0..6 report progress;
// binary data 0..2 hold each pickup's measured response. One instance serves
// both channels.
//
// Threads: under the engine lock. The correction is designed in the calling
// thread and handed to the audio thread whole (RealtimeFir, with the
// reference level and wet gain as its level), the equalisers through a
// published design; the estimate runs in the audio block that completes the
// last step, on storage made with the block.
class GuitarModelingFrame : public FxBase
{
public:
    enum Parameter
    {
        State,
        Guitar,
        Pickup,
        UserPeak1760,
        UserHighShelf4000,
        UserPeak880,
        UserPeak440,
        UserLowShelf220,
        Mix,
        OutputLevel,
        Step,
        StoredOnly,
        NeckEnhance,
        MiddleEnhance,
        BridgeEnhance,
        Count
    };
    enum AnalysisStatus
    {
        kReset = 0,
        kInputCheck = 1,
        kAnalysisOngoing = 2,
        kStandby = 3,
        kPlay = 4,
    };
    static constexpr int kMaxSteps = 7;
    static constexpr int kBins = kReferenceBins;
    static constexpr int kResponseBytes = kBins * static_cast<int>(sizeof(float));
    static constexpr int kDesignTaps = 2048;
    static constexpr int kCoefficientRoom = 2300;
    static constexpr int kRealtimeIds = 7;

    void setParameter(int index, float value) override;
    // Not the state and step commands, nor the guitar and pickup: they
    // rebuild the correction filter.
    bool isLightParameter(int index) override
    {
        return index != State && index != Guitar && index != Pickup && index != Step
               && FxBase::isLightParameter(index);
    }
    std::wstring getParameterText(int index, float value) override;
    using FxBase::getParameterText;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    void reset() override;

    int realtimeDataSize(int dataId) override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int getBinaryDataSize(int dataId) override;
    bool getBinaryData(int dataId, void* buffer, int bufferSize) override;
    bool setBinaryData(int dataId, void* data, int size) override;

    // The estimate and the correction (members, on the block's own storage).
    // Makes the measured response of the measured pickup from the step
    // spectra when every step before the last is done; answers whether it did.
    bool EstimateUserResponse();
    // Mean of the straight-line envelopes through the strict local maxima and
    // through the strict local minima of src (n <= kBins).
    void PeakValleyEnv(const float* src, float* dst, int n);
    // out = reference / measured, 1 where measured is 1e-5 or less; takes the
    // reference wet gain from the reference row.
    void GetResponseDiff(const float* measured, float* out, int n);
    // Rebuilds the correction, the filters and the reference equaliser.
    void UpdateFilterCoef();
    // Designs the correction filter and hands it to both channels.
    void GenFIR();

    // The calling thread's view, for tests.
    int analysisStatus() const { return status; }
    int currentStep() const { return step; }
    int stepCount() const { return variant.steps; }
    bool stepDone(int s) const { return done[static_cast<size_t>(s)] != 0; }
    int referenceGuitar() const { return guitar; }
    int referencePickup() const { return pickup; }
    bool pickupMeasured(int p) const { return measuredFlag[static_cast<size_t>(p)]; }
    int tapCount() const { return taps; }
    int resampledTaps() const { return lastResampledCount; }
    int correctionBuilds() const { return builds; }
    float referenceLevel() const { return refLevel; }
    float referenceWetGain() const { return refWetGain; }
    const float* correction() const { return correctionBins.data(); }
    const float* measuredResponse(int p) const { return measured[static_cast<size_t>(p)].data(); }
    const float* estimate() const { return estimateBins.data(); }
    const float* coefficients() const { return coefs.data(); }
    const RealtimeFir& convolver(int channel) const { return fir[channel]; }
    const std::array<float, kReferenceEqSetValues>& referenceEqualiser() const { return refEq; }
    GuitarModelingInputDetect& inputDetect() { return detector; }
    // Puts a spectrum into a step's storage and marks the step done, as a
    // completed step would.
    void storeStepSpectrum(int s, const float* spectrum);

protected:
    explicit GuitarModelingFrame(const GuitarModelingVariant& variant);

    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    struct Equaliser
    {
        BiquadCoeffs user[5]; // low shelf 220, peak 440, 880, 1760, high shelf 4000
        BiquadCoeffs reference[5];
        unsigned generation = 0;
    };
    static constexpr int kFilters = 10;

    void runStateCommand(float x, bool asCommand);
    void runStepCommand(float x);
    void resetMeasurement();
    void restartListening();
    void designUserBand(int index, float x);
    void setReferenceFilters(const float* set);
    void setReferenceFiltersFlat();
    const GuitarTargetRow& referenceRow() const;
    int firstMissingStep() const;
    bool earlierStepsDone() const;

    void processPiece(float* const* in, float* const* out, int channels, int n);
    void levelCheckBlock(int n);
    void measureBlock(int n);
    void completeStep();
    void playBlock(float* const* out, int channels, int n);

    const GuitarModelingVariant variant;
    bool rateChanging = false;

    // Settings and measurement state.
    int status = kReset;
    int guitar = 0, pickup = 0;
    int enhance[3] = {0, 0, 0};
    int step = 0;
    std::array<int, kMaxSteps> done{};
    std::vector<std::vector<float>> stepSpectra;
    std::vector<float> combined, envelope1, envelope2, envelope3, estimateBins;
    std::array<std::vector<float>, 3> measured;
    std::array<bool, 3> measuredFlag{};
    std::vector<float> correctionBins, frequencyAxis, coefs;
    int taps = 1024;
    int lastResampledCount = 0;
    int builds = 0;
    std::vector<float> peakValues, valleyValues;
    std::vector<int> peakPositions, valleyPositions;
    float refLevel = 1.0f, refWetGain = 1.0f;
    std::array<float, kReferenceEqSetValues> refEq{};
    Resample designResampler;

    int levelClass = 0;
    int failureReason = 0;
    bool timeout = false;
    float quietTime = 0.0f;
    int quietCount = 0;
    LevelCheckWindow levelWindow;
    float passTime = 0.0f;
    int passFlag = 0;

    // Signal path.
    FreqResponse analyser;
    GuitarModelingInputDetect detector;
    RealtimeFir fir[2] = {RealtimeFir(kDesignTaps), RealtimeFir(kDesignTaps)};
    RealtimeHandover<Equaliser> equaliser;
    AppliedDesign appliedEq;
    FiltBiquad filters[2][kFilters];
    AutoBuffer dry[2], wet[2];
    float mixTarget = 1.0f, outputGain = 1.0f;
    Glide smoothedMix, smoothedGain;
};
