#pragma once

#include "Core/AutoBuffer.h"
#include "Core/DesignHandover.h"
#include "Core/FxBase.h"
#include "Core/PreparesBinaryData.h"
#include "Core/RealtimeHandover.h"
#include "Filters/BiquadDesign.h"
#include "Filters/FiltBiquad.h"
#include "Fir/RealtimeFir.h"
#include "mivoAmp/LegacyCabStage.h"

#include <vector>

// "mivo.CabAMCombine": the older format's cabinet with a long FIR (a tone-
// match filter, usually with a cabinet in it) given as binary data: either
// the legacy cabinet stage (without stored responses) followed by the FIR, or
// the FIR alone with cuts, mix and level; then a three-band equaliser and a
// blend of the equalised and the plain signal.
class mivoCabAMCombine : public FxBase, public PreparesBinaryData
{
public:
    enum Parameter
    {
        Cabinet,
        Microphone,
        Level,
        PositionX,
        PositionY,
        Blend,
        FinalWet,
        FinalGain,
        EqLow,
        EqMid,
        EqHigh,
        Path,
        ResponseMix,
        LowCut,
        Stored14,
        HighCut,
        Stored16,
        ResponseLevel,
        Stored18,
        Count
    };
    static constexpr int kParameterCount = Count;
    // Longest FIR taken: four times the 2048-tap match filters this block
    // carries; longer data is refused (it would size the audio thread's
    // history and cost its length in multiply-adds per sample).
    static constexpr int kMaxTaps = 8192;

    mivoCabAMCombine();

    void process(const ProcessParam& param) override;
    void reset() override;

    int getBinaryDataSize(int dataId) override;
    bool getBinaryData(int dataId, void* buffer, int bufferSize) override;
    bool setBinaryData(int dataId, void* data, int size) override;
    void prepareBinaryData(int dataId, const void* data, int size) override;

    int firLength() const { return static_cast<int>(coefficients.size()); }
    const LegacyCabStage& stage() const { return cabinet; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;

private:
    // One piece of a block, at most kMaxChunkSamples long.
    void processPiece(const float* in, float* out, int n);
    struct Filters
    {
        BiquadCoeffs low, mid, high; // equaliser
        BiquadCoeffs lowCut, highCut;
        unsigned generation = 0;
    };

    // Whether setBinaryData takes this data.
    static bool takes(int dataId, const void* data, int size);

    // Message thread.
    std::vector<float> coefficients;
    // The data of a coming setBinaryData and its taps, cut ahead.
    std::vector<float> preparedCoefficients;
    RealtimeFir::Prepared preparedMatch;
    LegacyCabStage cabinet;

    // Handed to the audio thread.
    RealtimeFir match{kMaxTaps};
    RealtimeHandover<Filters> filters;
    // Set under the engine lock, which process() runs under too.
    bool legacyPath = true;
    bool lowCutOn = false, highCutOn = false;
    float finalWet = 0.0f, finalGain = 1.0f, responseMix = 0.0f, responseLevel = 1.0f;

    // Audio thread only.
    FiltBiquad eqLow, eqMid, eqHigh, lowCut, highCut;
    AppliedDesign applied;
    AutoBuffer dry, copy;
};
