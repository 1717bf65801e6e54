/*
 * Blends the table entries around the three knob positions into three gains and two filter
 * coefficients, then runs blocks through the band split with them. Choosing a type only swaps the
 * table pointer; the sound changes at the next setKnobs, which recomputes. Processing uses the
 * gains as they stand, with no glide here.
 */
#include "Tables/Tonestack.h"

#include "Tables/KnobTable.h"

Tonestack::Tonestack() : Tonestack(programTonestackDatabases())
{
}

Tonestack::Tonestack(const TonestackDatabaseSet& set) : databases(&set)
{
    // The rate is read at this moment. After a later rate change the table follows only through
    // another setType, and the gains through a setKnobs after that.
    setType(1);
    recompute();
}

void Tonestack::setType(int t)
{
    // Stored even when no table is found, so getType and getName may report a type other than the
    // one whose table is in use.
    type = t;
    const int index = tableRateIndex(sampleRate);
    if (index < 0)
        return;
    const TonestackDatabase* db = databases->byRate[index];
    if (db == nullptr || t < 0 || t >= db->count || db->entries[t].table == nullptr)
        return;
    table = db->entries[t].table;
}

void Tonestack::setKnobs(float b, float m, float t)
{
    bass = b;
    mid = m;
    treble = t;
    recompute();
}

const char* Tonestack::getName() const
{
    // 44100 is listed in kTableRates, so this index is never -1.
    const TonestackDatabase* db = databases->byRate[tableRateIndex(44100.0f)];
    if (db == nullptr || type < 0 || type >= db->count || db->entries[type].name == nullptr)
        return "";
    return db->entries[type].name;
}

void Tonestack::recompute()
{
    if (table == nullptr)
        return;
    const GridPosition b = gridPosition(bass), m = gridPosition(mid), t = gridPosition(treble);
    const int bi[2] = {b.lower, b.upper}, mi[2] = {m.lower, m.upper}, ti[2] = {t.lower, t.upper};
    const float bw[2] = {1.0f - b.fraction, b.fraction};
    const float mw[2] = {1.0f - m.fraction, m.fraction};
    const float tw[2] = {1.0f - t.fraction, t.fraction};

    float v[kTonestackValues] = {};
    // Sums the eight corners of the grid cell, with weights that add up to 1. Bass 0.6 uses points
    // 2 and 3 at 0.6 and 0.4; a knob at 1 uses point 4 twice, weighted 1 and 0.
    for (int i = 0; i < kTonestackValues; ++i)
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 2; ++y)
                for (int z = 0; z < 2; ++z)
                    v[i] += table[tonestackIndex(bi[x], mi[y], ti[z], i)] * bw[x] * mw[y] * tw[z];

    gains[0] = v[0];
    gains[1] = v[1];
    gains[2] = v[2];
    split.setSplit(v[3], v[4]);
}

void Tonestack::getCoefficients(float (&values)[kTonestackValues]) const
{
    values[0] = gains[0];
    values[1] = gains[1];
    values[2] = gains[2];
    values[3] = split.b0A();
    values[4] = split.b0B();
}

void Tonestack::process(const float* in, float* out, int n)
{
    split.process(in, out, n, gains[0], gains[1], gains[2]);
}

void Tonestack::processPair(Tonestack& left, Tonestack& right, const float* inL, const float* inR, float* outL,
                            float* outR, int n)
{
    ThreeBandSplit::processPair(left.split, right.split, inL, inR, outL, outR, n, left.gains, right.gains);
}
