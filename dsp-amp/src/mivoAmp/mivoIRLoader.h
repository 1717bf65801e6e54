#pragma once

#include "Core/AutoBuffer.h"
#include "Core/DesignHandover.h"
#include "Core/FxBase.h"
#include "Core/Glide.h"
#include "Core/PreparesBinaryData.h"
#include "Core/RealtimeHandover.h"
#include "Delay/DelayLine.h"
#include "Filters/BiquadDesign.h"
#include "Filters/FiltBiquad.h"
#include "Fir/RealtimeFir.h"
#include "Oversampling/Resample.h"

#include <vector>

// "mivo.IRLoader": convolution with a user's impulse response (a cabinet or
// room recording), received as binary data with its own sample rate and
// converted to the engine rate with its level kept; mix, low and high cut,
// level, pre-delay up to 20 ms and a length control. One instance serves
// both channels with the same response.
class mivoIRLoader : public FxBase, public PreparesBinaryData
{
public:
    enum Parameter
    {
        Mix,
        LowCut,
        LowCutSpare,
        HighCut,
        HighCutSpare,
        Level,
        PreDelay,
        Length,
        ResponseRate, // the rate of the response given as binary data; -1 for none
        Count
    };
    static constexpr int kParameterCount = Count;
    // The length control reaches 2048 taps at most.
    static constexpr int kMaxTaps = 2048;
    // Response rates taken from documents are held within these before they
    // size any buffer.
    static constexpr float kLowestResponseRate = 8000.0f;
    static constexpr float kHighestResponseRate = 384000.0f;

    mivoIRLoader();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    void reset() override;

    int getBinaryDataSize(int dataId) override;
    bool getBinaryData(int dataId, void* buffer, int bufferSize) override;
    bool setBinaryData(int dataId, void* data, int size) override;
    void prepareBinaryData(int dataId, const void* data, int size) override;
    // Not the length or the response rate: they cut or convert the response
    // (prepareApply).
    bool isLightParameter(int index) override
    {
        return index != Length && index != ResponseRate && FxBase::isLightParameter(index);
    }

    // Message thread's view, for tests.
    int receivedLength() const { return static_cast<int>(received.size()); }
    int workingLength() const { return W; }
    int appliedLength() const { return fir[0].length(); }
    float levelCorrection() const { return fir[0].level(); }

protected:
    void prepareApply(int index, float value) override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    struct CutFilters
    {
        BiquadCoeffs lowCut, highCut;
        unsigned generation = 0;
    };
    // The received response at the running rate.
    struct Working
    {
        std::vector<float> samples; // W samples, then zeros
        int W = 0;
        float correction = 1.0f;
    };
    Working conversionOf(const std::vector<float>& response, float givenRate);
    // Whether setBinaryData takes this data.
    static bool takes(int dataId, const void* data, int size);
    // Taps the length control takes from the working response.
    int tapsFor(float lengthValue, int workingLength) const;
    void convert();
    void applyLength();
    void applyCut(int index, float x);
    float targetDelayFor(float x) const;

    // Message thread.
    std::vector<float> received; // N samples as received
    std::vector<float> working;  // the response at the engine rate (W samples, then zeros)
    int W = 0;
    float correction = 1.0f; // level correction of the working response
    bool receivedAny = false;
    Resample resampler;
    unsigned workingGeneration = 0;  // counts the working responses made
    unsigned receivedGeneration = 0; // counts the responses received

    // Made ahead, on the editing thread without the engine lock (prepareApply),
    // for the coming applyParameter to adopt when made from the same state.
    struct PreparedConversion
    {
        bool ready = false;
        unsigned received = 0; // the generation of the response it converts
        float givenRate = 0.0f, engineRate = 0.0f;
        Working result;
    } preparedConversion;
    // The data of a coming setBinaryData, as prepared.
    std::vector<float> preparedResponse;
    bool preparedResponseReady = false;
    void prepareConversion(const std::vector<float>& response, unsigned generation, float givenRate);
    struct PreparedTaps
    {
        bool ready = false;
        unsigned generation = 0; // of the working response they come from
        int length = 0;
        float level = 1.0f;
        RealtimeFir::Prepared fir[2];
    } preparedTaps;
    void prepareTaps(const std::vector<float>& from, unsigned generation, int length, float level);

    // Handed to the audio thread.
    RealtimeFir fir[2] = {RealtimeFir(kMaxTaps), RealtimeFir(kMaxTaps)};
    RealtimeHandover<CutFilters> cuts;
    // Set under the engine lock, which process() runs under too.
    bool lowCutOn = false, highCutOn = false;
    float mix = 1.0f, level = 1.0f, targetDelay = 0.0f;

    // Audio thread only.
    FiltBiquad lowCut[2], highCut[2];
    AppliedDesign appliedCuts;
    AutoBuffer wet[2];
    RingDelayLine preDelayLine[2];
    BasicGlide<gliderule::AllDouble, gliderule::LandsWithinTenThousandth> smoothedDelay[2];
};
