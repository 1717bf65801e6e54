#pragma once

#include "Core/LibCommon.h"
#include "Filters/ThreeBandSplit.h"
#include "Tables/TonestackDatabase.h"

// The passive bass-middle-treble network of a classic amplifier, without
// simulating the circuit: the type's table for the running rate is
// interpolated trilinearly at the three knobs, and the result is applied at
// once as a three-band split (two one-pole low-passes and three gains).
//
// Until a table has been taken (a type with no table at the running rate, or a
// rate without tables) the stage passes its input unchanged; afterwards a
// type or rate without a table keeps the table in use.
class Tonestack : public LibCommon
{
public:
    // Type 1 at the running rate, knobs 0, from the program's databases.
    Tonestack();
    explicit Tonestack(const TonestackDatabaseSet& databases);

    // Stores t and takes row t of the running rate's database; recomputes
    // nothing until the next setKnobs.
    void setType(int t);
    // Knobs are clamped to 0..1 for the lookup (the stored values stay as given).
    void setKnobs(float bass, float mid, float treble);
    // Name of row t of the 44100 Hz database ("" when it has none).
    const char* getName() const;
    // in and out may be the same buffer; allocates only for a block longer than any before.
    void process(const float* in, float* out, int n);
    // left.process(inL, outL, n) and right.process(inR, outR, n) in one pass
    // (the same samples to the bit). Each side may run in place; the sides'
    // buffers must be distinct.
    static void processPair(Tonestack& left, Tonestack& right, const float* inL, const float* inR, float* outL,
                            float* outR, int n);

    // The band split back to rest; the gains stay.
    void reset() { split.reset(); }

    int getType() const { return type; }
    const float* currentTable() const { return table; }
    // The applied values {low gain, middle gain, high gain, b0 A, b0 B}.
    void getCoefficients(float (&values)[kTonestackValues]) const;

private:
    void recompute();

    const TonestackDatabaseSet* databases;
    int type = 1;
    float bass = 0.0f, mid = 0.0f, treble = 0.0f;
    float gains[3] = {1.0f, 1.0f, 1.0f};
    const float* table = nullptr;
    ThreeBandSplit split;
};
