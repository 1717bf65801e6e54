#pragma once

#include "Core/AutoBuffer.h"
#include "Core/LibCommon.h"

// The anti-alias FIR low-pass of an oversampled stage, at the raised rate.
// Its table is chosen by the base rate (LibCommon::sampleRate, by exact
// comparison) and the factor; 32000 and 22050 Hz always run at 2x. Built with
// factor 2 for the rate of the moment; an owner calls setUpSampleFactor again
// after a rate change. Before any table is taken (built at a rate without
// tables) it passes the signal unchanged.
class FiltAliasing : public LibCommon
{
public:
    FiltAliasing();

    // At 44100, 48000, 88200 and 96000 Hz the factor becomes f and factors 2
    // and 3 take their table (another factor leaves the table); at 32000 and
    // 22050 Hz the factor is 2 with the rate's 2x table; at any other rate
    // nothing changes. The history is then sized to taps - 1 (kept when the
    // length is unchanged).
    void setUpSampleFactor(int f);
    // y[i] = sum_k h[k] x[i - k], the last taps - 1 inputs carried to the next
    // call. in and out may be the same buffer; allocates only for a block
    // longer than any before or when the tap count changes.
    void vDSP_firProcess(const float* in, float* out, int n);
    // AudioUpDn::upSample of n inputs by f followed by vDSP_firProcess of the
    // n * f held samples: the same samples and the same history, so either
    // form may follow the other. At f = 2 both samples of a held pair meet an
    // even tap as one product, computed once. out (n * f samples) must not
    // overlap in.
    void upSampleHeld(const float* in, float* out, int f, int n);
    // vDSP_firProcess over m = n * factor samples followed by keeping the last
    // of every `factor` (AudioUpDn::dnSample), computing only the outputs
    // kept: the same n samples and the same history. out must not overlap in.
    void firDecimate(const float* in, float* out, int factor, int n);

    // The carried inputs back to 0.
    void reset();

    int getFactor() const { return factor; }
    int getTaps() const { return length; }
    const float* getTable() const { return table; }

private:
    // The history sized to taps - 1 (kept when it already is); returns that count.
    int sizedHistory();
    // The work buffer holding the kept history followed by `count` new samples.
    float* afterHistory(const float* in, int count);
    // The factor-2 held form of upSampleHeld over the kept history.
    void upSampleHeldTwice(const float* in, float* out, int n);

    const float* table;
    int length;
    int factor = 2;
    AutoBuffer work;
    AutoBuffer phaseWork;
    AutoBuffer history;
};
