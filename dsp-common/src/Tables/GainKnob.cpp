/*
 * Turns a knob position into three band gains and the settings of a three-band split, by
 * interpolating between rows of a table. A table must be chosen before setKnob has any effect on
 * the sound. setKnob only sets target gains; advance moves the applied gains towards them, and
 * apply runs the split with whatever has been reached.
 */
#include "Tables/GainKnob.h"

#include "Core/LibCommon.h"

void GainKnob::setKnobData(const KnobTable* t)
{
    table = t;
}

void GainKnob::setKnobRows(const KnobRows& rows)
{
    // The rows are evaluated for the sample rate current at this call, so a later rate change
    // needs another call.
    computeKnobTable(rows, LibCommon::sampleRate, ownTable);
    table = &ownTable;
}

void GainKnob::setKnobTables(const KnobTableSet& set)
{
    // A ready-made table for the current rate wins over computing one; with neither available, the
    // previous table stays.
    const int index = tableRateIndex(LibCommon::sampleRate);
    if (index >= 0 && set.tables[index] != nullptr)
        setKnobData(set.tables[index]);
    else if (set.rows != nullptr)
        setKnobRows(*set.rows);
}

void GainKnob::setKnob(float k)
{
    knobValue = k;
    if (table == nullptr)
        return;
    const GridPosition g = gridPosition(k);
    const float* lower = (*table)[g.lower];
    const float* upper = (*table)[g.upper];
    float v[kKnobColumns];
    // A fraction of 0.25 takes three quarters of the lower row and one quarter of the upper.
    for (int i = 0; i < kKnobColumns; ++i)
        v[i] = lower[i] * (1.0f - g.fraction) + upper[i] * g.fraction;
    // The split settings are handed over at once, while the gains glide.
    split.setSplit(v[3], v[4]);
    target[0] = v[0];
    target[1] = v[1];
    target[2] = v[2];
}

void GainKnob::process(const float* in, float* out, int n)
{
    if (n <= 0)
        return;
    advance();
    apply(in, out, n);
}

// Takes one glide step per call, whatever the block length, and returns false once no gain changes
// any more in float precision.
bool GainKnob::advance()
{
    bool moved = false;
    for (int i = 0; i < 3; ++i)
    {
        const double g = applied[i];
        const float next = static_cast<float>(g + (static_cast<double>(target[i]) - g) * kGlide);
        moved = moved || !(next == applied[i]);
        applied[i] = next;
    }
    return moved;
}

void GainKnob::apply(const float* in, float* out, int n)
{
    split.process(in, out, n, applied[0], applied[1], applied[2]);
}

void GainKnob::processPair(GainKnob& left, GainKnob& right, const float* inL, const float* inR, float* outL,
                           float* outR, int n)
{
    if (n <= 0)
        return;
    left.advance();
    right.advance();
    applyPair(left, right, inL, inR, outL, outR, n);
}

// Does not move the gains, so a caller using it directly must advance both knobs itself.
void GainKnob::applyPair(GainKnob& left, GainKnob& right, const float* inL, const float* inR, float* outL, float* outR,
                         int n)
{
    ThreeBandSplit::processPair(left.split, right.split, inL, inR, outL, outR, n, left.applied, right.applied);
}
