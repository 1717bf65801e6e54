#pragma once

#include "Core/AutoBuffer.h"
#include "Core/DesignHandover.h"
#include "Core/FxBase.h"
#include "Core/RealtimeHandover.h"
#include "Filters/BiquadDesign.h"
#include "Filters/FiltBiquad.h"
#include "Fir/RealtimeFir.h"
#include "Oversampling/Resample.h"
#include "ToneMatching/FreqResponseDiff.h"

#include <atomic>
#include <memory>
#include <vector>

// "mivo.toneMatching": captures the spectrum of the player's rig (the source)
// and of a reference recording (the target), designs a 2048-tap minimum-phase
// FIR from target / source and, once told to, plays the signal through it,
// then a gain correction, a three-band equaliser, a wet/dry mix and an output
// gain. Parameter 0 carries the commands (value x 1000, truncated); binary
// data 0 is the FIR (2048 floats at the rate of parameter 9), 1 and 2 restore
// the spectra in dB; realtime data 0, 1 and 2 show source, target and their
// ratio in dB. One instance serves both channels.
//
// Threads: commands, data and rate conversion run on the calling thread; the
// audio thread sees only atomics, the analyser's capture and whole handovers
// (RealtimeFir::useOwned, the equaliser design), so a design never holds up
// audio and needs no lock. Calls other than process() come from one thread
// at a time.
class ToneMatching : public FxBase
{
public:
    enum Parameter
    {
        Command,
        SourceCaptured,
        TargetCaptured,
        InputGain,
        Wet,
        OutputGain,
        LowShelf,
        Peak,
        HighShelf,
        FirRate,
        Count
    };
    enum State : unsigned
    {
        CapturingSource = 0,
        CapturingTarget = 1,
        PreviewingTarget = 2,
        Designed = 3,
        Matching = 4,
        Idle = 5,
    };
    static constexpr int kTaps = FreqResponseDiff::kTaps;
    static constexpr int kFirBytes = kTaps * static_cast<int>(sizeof(float));

    ToneMatching();

    void setParameter(int index, float value) override;
    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    void reset() override;

    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;
    int getBinaryDataSize(int dataId) override;
    bool getBinaryData(int dataId, void* buffer, int bufferSize) override;
    bool setBinaryData(int dataId, void* data, int size) override;

    // The command code of a parameter value: the single-precision product
    // truncated, as the engine reads it; -1 for a value that is no code.
    static int commandCode(float value);

    // The calling thread's view, for tests.
    State state() const { return static_cast<State>(currentState.load()); }
    bool firValid() const { return valid.load(); }
    float firGain() const { return gain; }
    const std::vector<float>& activeFir() const { return active; }
    const std::vector<float>& storedFir() const { return stored; }
    const RealtimeFir& convolver(int channel) const { return fir[channel]; }
    const FreqResponseDiff& analyser() const { return *analysis; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;

private:
    struct Equaliser
    {
        BiquadCoeffs low, peak, high;
        unsigned generation = 0;
    };
    void runCommand(int code);
    void startCapture(unsigned st, State capturing, FreqResponseDiff::ModeIndex clearAndCapture, bool& started);
    void freezeCapture(unsigned st, State capturing, FreqResponseDiff::ModeIndex freeze);
    void design();
    void applyFir();
    // Brings the stored FIR to the engine rate and hands it to the convolvers.
    void checkBinaryDataResampling();
    bool setSpectrum(int dataId, const void* data);
    void processPiece(unsigned st, float* const* in, float* const* out, int channels, int n);

    // Calling thread.
    std::unique_ptr<FreqResponseDiff> analysis;
    Resample resampler;
    float gain = 1.0f; // FIR gain: the level correction of a converted FIR
    bool sourceStarted = false, targetStarted = false;
    bool constructed = false;
    std::vector<float> active; // at the engine rate
    std::vector<float> stored; // at storedRate
    float storedRate = -1.0f;

    // Handed to the audio thread.
    std::atomic<unsigned> currentState{CapturingSource};
    std::atomic<bool> valid{false};
    std::atomic<float> inputGain{1.0f}, wet{1.0f}, outputGain{1.0f};
    RealtimeFir fir[2] = {RealtimeFir(kTaps), RealtimeFir(kTaps)};
    RealtimeHandover<Equaliser> equaliser;

    // Audio thread only.
    FiltBiquad low[2], peak[2], high[2];
    AppliedDesign appliedEq;
    AutoBuffer mono, filtered;
};
