#pragma once

#include "Filters/FiltBiquad.h"

#include <array>
#include <cstddef>

// An effect's second-order sections as data: one constant row per section
// (its kind, its gain, corner and Q or slope, each fixed or read from one of
// the owner's inputs, and the cascade it runs in). The chain designs them,
// runs each cascade as one fused pass (FiltBiquad::processCascade, in the
// rows' order) and clears them all, so no section can be left out of a
// design, a run or a reset.
//
// The owner's controls write the inputs (setInput, setInputs: the outputs of
// a knob's map, say); design() then re-designs only the sections that read an
// input whose value changed, so a control at rest costs no design.

enum class SectionKind : unsigned char
{
    LowPass,   // FiltBiquad::setLP(gain, hz, q)
    HighPass,  // setHP(gain, hz, q)
    Peak,      // setPK(gain, hz, q)
    LowShelf,  // setLS(gain, hz, slope)
    HighShelf, // setHS(gain, hz, slope)
};

// A gain, corner or Q of a row: `fixed`, or the owner's input `input` when it is 0 or more.
struct SectionSetting
{
    float fixed = 0.0f;
    int input = -1;
};

// The setting that reads the owner's input i.
constexpr SectionSetting fromInput(int i)
{
    return {0.0f, i};
}

struct SectionRow
{
    int cascade; // the run the section belongs to (run(cascade, ...))
    SectionKind kind;
    SectionSetting gainDb, hz, q;
};

// Designs f as `kind` with gain, corner and Q or slope (the design functions
// hold the corner under 0.49 x rate).
void designSection(FiltBiquad& f, SectionKind kind, float gainDb, float hz, float q);

class SectionChain
{
public:
    static constexpr int kMostSections = 16;
    static constexpr int kMostCascades = 6;
    static constexpr int kMostInputs = 24;

    template <size_t N>
    explicit SectionChain(const SectionRow (&table)[N])
    {
        static_assert(N <= kMostSections, "more sections than a chain holds");
        setRows(table, static_cast<int>(N));
    }
    // A table a frame gets from its variant; rows past kMostSections are left out.
    SectionChain(const SectionRow* table, int n) { setRows(table, n < kMostSections ? n : kMostSections); }

    // Another table of the same length (a voicing): the sections keep their
    // histories, all run, and the next design() designs them all.
    template <size_t N>
    void useRows(const SectionRow (&table)[N])
    {
        static_assert(N <= kMostSections, "more sections than a chain holds");
        if (table != rows)
            setRows(table, static_cast<int>(N));
    }

    void setInput(int i, float value);
    template <size_t N>
    void setInputs(int first, const std::array<float, N>& values)
    {
        for (size_t c = 0; c < N; ++c)
            setInput(first + static_cast<int>(c), values[c]);
    }
    float input(int i) const { return i >= 0 && i < kMostInputs ? inputs[i] : 0.0f; }

    // Designs the sections whose inputs changed since their last design.
    void design();
    // Designs every section: after a rate change.
    void designAll();

    // The sections of `cascade`, one after another in their rows' order; in and out may be the same buffer.
    void run(int cascade, const float* in, float* out, int n);
    void run(int cascade, float* io, int n) { run(cascade, io, io, n); }
    // One sample through the sections of `cascade` (inside a per-sample loop); the same arithmetic as run.
    float tick(int cascade, float x);

    // Whether section i runs with its cascade (a switch that takes it out; its history then stands).
    void setRunning(int i, bool runs);
    bool running(int i) const;

    // Every section's history (the designs stay).
    void reset();
    bool stateIsFinite() const;
    // Only the histories a non-finite sample reached; the others run on.
    void clearBrokenStates();

    int size() const { return count; }
    const FiltBiquad& section(int i) const { return sections[i]; }
    // How many designs the chain has made (for tests of design on change).
    long designsMade() const { return designs; }

private:
    void setRows(const SectionRow* table, int n);
    // An input past the chain's reads as the row's fixed value.
    float valueOf(const SectionSetting& s) const
    {
        return s.input >= 0 && s.input < kMostInputs ? inputs[s.input] : s.fixed;
    }
    void designOne(int i);

    const SectionRow* rows = nullptr;
    int count = 0;
    FiltBiquad sections[kMostSections];
    FiltBiquad* cascades[kMostCascades][kMostSections] = {};
    int cascadeLength[kMostCascades] = {};
    int slot[kMostSections] = {}; // each section's place in its cascade
    float inputs[kMostInputs] = {};
    bool inputChanged[kMostInputs] = {};
    bool anyChanged = false;
    bool allStale = true;
    long designs = 0;
};
