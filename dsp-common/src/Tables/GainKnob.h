#pragma once

#include "Filters/ThreeBandSplit.h"
#include "Tables/KnobTable.h"

// The table-driven gain knob of the amplifier models: the knob position picks,
// by linear interpolation between the five rows of a knob table, three band
// gains and the two corners that split the bands, so that turning the knob
// changes both level and voicing. The applied gains glide toward their targets
// once per block, so a new knob fades in.
class GainKnob
{
public:
    // Stores the pointer to a caller-owned table for the running rate; nothing is
    // recomputed until the next setKnob.
    void setKnobData(const KnobTable* table);
    // Builds this knob's own table for LibCommon::sampleRate from the rows'
    // gains and corners, for a rate that has no stored table.
    void setKnobRows(const KnobRows& rows);
    // The stored table of the running rate when the set has one; otherwise the
    // table computed from the set's rows; with neither, the table in use stays.
    void setKnobTables(const KnobTableSet& set);

    // Stores k and recomputes the targets. Before any table was set the targets
    // and the split stay as they are.
    void setKnob(float k);
    // advance() then apply(): one glide step per call. in and out may be the
    // same buffer; allocates only for a block longer than any before.
    void process(const float* in, float* out, int n);
    // left.process(inL, outL, n) and right.process(inR, outR, n) in one pass,
    // the same samples to the bit; the sides' buffers must be distinct.
    static void processPair(GainKnob& left, GainKnob& right, const float* inL, const float* inR, float* outL,
                            float* outR, int n);
    // left.apply(inL, outL, n) and right.apply(inR, outR, n) in one pass.
    static void applyPair(GainKnob& left, GainKnob& right, const float* inL, const float* inR, float* outL,
                          float* outR, int n);
    // One step of the applied gains toward their targets; true when one moved.
    bool advance();
    // The bands at the applied gains, without a glide step.
    void apply(const float* in, float* out, int n);

    // The band split back to rest; the gains stay.
    void reset() { split.reset(); }
    bool stateIsFinite() const { return split.stateIsFinite(); }

    float knob() const { return knobValue; }
    const KnobTable* knobData() const { return table; }
    // Targets and applied gains as {low, mid, high}.
    const float* targetGains() const { return target; }
    const float* appliedGains() const { return applied; }
    float splitB0A() const { return split.b0A(); }
    float splitB0B() const { return split.b0B(); }

    // Per-block step of the applied gains toward their targets.
    static constexpr double kGlide = 0.02809301250211038;

private:
    ThreeBandSplit split;
    float knobValue = 0.0f;
    float target[3] = {0.0f, 0.0f, 0.0f};
    float applied[3] = {0.0f, 0.0f, 0.0f};
    const KnobTable* table = nullptr;
    KnobTable ownTable = {};
};
