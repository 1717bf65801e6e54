#pragma once

#include "Core/BlockChunk.h"
#include "Core/FxBase.h"
#include "Delay/DelayLine.h"
#include "Filters/FiltBiquad.h"
#include "ORBA/Reverb/FDNReverb/FdnLineSection.h"
#include "ORBA/Reverb/FDNReverb/FdnTables.h"

#include <cstdint>
#include <vector>

// A mono reverb engine: six feedback combs for the early reflections and a
// twelve-line feedback delay network with an absorption filter in every line
// for the tail, each with its own equaliser, and a pre-delay in front of the
// dry/wet sum. Held by value in the rack reverb (one a channel), which drives
// it through setParameter, reset and process_vDSP. Reads channel 0 of the
// inputs and writes channel 0 of the outputs; they may be the same arrays.
//
// After a rate change the owner calls reset(): the lengths and designs follow
// the rate there.
class FDNReverb : public FxBase
{
public:
    enum Parameter
    {
        DryLevel = 0,
        EarlyLevel = 1,
        InputLevel = 2,
        EarlyLowShelfHz = 3,
        EarlyLowShelfQ = 4,
        EarlyLowShelfGain = 5,
        EarlyPeakHz = 6,
        EarlyPeakGain = 7,
        EarlyPeakQ = 8,
        EarlyHighShelfHz = 9,
        EarlyHighShelfQ = 10,
        EarlyHighShelfGain = 11,
        LateLowShelfHz = 12,
        LateLowShelfQ = 13,
        LateLowShelfGain = 14,
        LatePeakHz = 15,
        LatePeakGain = 16,
        LatePeakQ = 17,
        LateHighShelfHz = 18,
        LateHighShelfQ = 19,
        LateHighShelfGain = 20,
        DecayLow = 21,
        DecayHigh = 22,
        DecayCrossover = 23,
        Mix = 24,
        PreDelay = 25,
        EarlyBoostHz = 26,
        Count = 27
    };

    static constexpr int kLineCapacity = 8192;
    static constexpr int kPreDelayCapacity = 20000;

    FDNReverb();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    // Clears every line and the pre-delay, takes the lengths for the current
    // rate and applies every stored value again (a rate change does the
    // same); filter memories stay.
    void reset() override { onSampleRateChanged(); }
    // The filter and line-section memories reset() leaves (after a block that was not finite).
    void resetFilters();

    // The per-sample path, in double precision.
    void process(float** inputs, float** outputs, int samples) override;
    using FxBase::process;
    // The block path: one single-precision matrix product a sample and block
    // filters. A block longer than the shortest line runs in pieces within it.
    void process_vDSP(float** inputs, float** outputs, int samples);

    // The absorption section of a line of `delay` samples: {b0, b1, a1}.
    static void designShelf(double* coefficients, long delay, double crossover, double tLow, double tHigh);
    // A table length at the current rate (product in single precision, quotient in double, truncated).
    static int lengthAtRate(float length44k);

    int lineLength(int line) const { return static_cast<int>(lines[line].length); }
    int preDelaySamples() const { return preDelay; }
    double decayLow() const { return tLow; }
    double decayHigh() const { return tHigh; }
    double crossoverHz() const { return crossover; }
    float inputGain() const { return inputLevel; }
    const FdnLineSection& section(int line) const { return sections[line]; }
    // The longest piece the block path runs at once.
    int blockPieceLimit() const;

protected:
    // Empties the lines and the pre-delay and takes the lengths for the rate.
    void prepareForRate() override;
    void applyParameter(int index, float v) override;

private:
    struct Line
    {
        double* samples = nullptr;
        int64_t write = 0;
        int64_t read = 0;
        int64_t length = 1;

        void setLength(int64_t samplesLong);
        void step()
        {
            write = write <= 0 ? kLineCapacity - 1 : write - 1;
            read = write + length;
            if (read > kLineCapacity - 1)
                read -= kLineCapacity;
        }
    };
    static constexpr int kAllLines = fdn::kLines + fdn::kCombs;

    void designLineSections();
    void assignLengths();
    // Empties the lines and the pre-delay, write positions back to the start.
    void resetLines();
    float early(float x);
    float preDelayed(float wet, float x);
    void runBlockPiece(const float* x, float* y, int n);

    FdnLineSection sections[fdn::kLines];
    Line lines[kAllLines];
    std::vector<double> lineMemory;
    double tLow = 3.5, tHigh = 0.5, crossover = 6700.0;
    float dryLevel = 0.0f, earlyLevel = 0.0f, inputLevel = 0.0f, mix = 0.0f;
    FiltBiquad earlyLowShelf, earlyHighShelf, earlyPeak, lateLowShelf, lateHighShelf, latePeak, earlyBoost;
    RingDelayLine preDelayLine = RingDelayLine::ofLength(kPreDelayCapacity);
    int preDelay = 0;
    float earlyBlock[kMaxChunkSamples] = {};
    float lateBlock[kMaxChunkSamples] = {};
    float lineInput[fdn::kLines][kMaxChunkSamples] = {};
    float lineOutput[fdn::kLines][kMaxChunkSamples] = {};
};
