/*
 * Runs a table of biquad sections grouped into cascades, re-designing a section only when an input
 * its row reads has changed. setRows lays out the cascades, setInput records values, and design
 * turns them into coefficients; until then run and tick use the old ones. The table is held by
 * pointer, so it must stay alive while in use.
 */
#include "Filters/SectionChain.h"

#include <cmath>

void designSection(FiltBiquad& f, SectionKind kind, float gainDb, float hz, float q)
{
    switch (kind)
    {
    case SectionKind::LowPass: f.setLP(gainDb, hz, q); break;
    case SectionKind::HighPass: f.setHP(gainDb, hz, q); break;
    case SectionKind::Peak: f.setPK(gainDb, hz, q); break;
    case SectionKind::LowShelf: f.setLS(gainDb, hz, q); break;
    case SectionKind::HighShelf: f.setHS(gainDb, hz, q); break;
    }
}

void SectionChain::setRows(const SectionRow* table, int n)
{
    rows = table;
    count = n;
    for (int c = 0; c < kMostCascades; ++c)
        cascadeLength[c] = 0;
    for (int i = 0; i < n; ++i)
    {
        const int c = rows[i].cascade;
        if (c >= 0 && c < kMostCascades)
        {
            // Slots follow table order: rows in cascades 0, 1, 0 get slots 0, 0, 1, so cascade 0
            // runs sections 0 and 2.
            slot[i] = cascadeLength[c]++;
            cascades[c][slot[i]] = &sections[i];
        }
    }
    allStale = true;
}

void SectionChain::setRunning(int i, bool runs)
{
    if (i < 0 || i >= count || rows[i].cascade < 0 || rows[i].cascade >= kMostCascades)
        return;
    // The slot stays reserved, so neighbours keep their order; a stopped section is still
    // designed, and its history waits unchanged until it runs again.
    cascades[rows[i].cascade][slot[i]] = runs ? &sections[i] : nullptr;
}

bool SectionChain::running(int i) const
{
    if (i < 0 || i >= count || rows[i].cascade < 0 || rows[i].cascade >= kMostCascades)
        return false;
    return cascades[rows[i].cascade][slot[i]] != nullptr;
}

void SectionChain::setInput(int i, float value)
{
    if (i < 0 || i >= kMostInputs)
        return;
    // Bit for bit: NaN always counts as a change, and a design holds it to its limits.
    if (!(inputs[i] == value) || std::signbit(inputs[i]) != std::signbit(value))
    {
        inputs[i] = value;
        inputChanged[i] = true;
        anyChanged = true;
    }
}

void SectionChain::designOne(int i)
{
    const SectionRow& r = rows[i];
    designSection(sections[i], r.kind, valueOf(r.gainDb), valueOf(r.hz), valueOf(r.q));
    ++designs;
}

void SectionChain::design()
{
    if (allStale)
    {
        designAll();
        return;
    }
    if (!anyChanged)
        return;
    for (int s = 0; s < count; ++s)
    {
        const SectionRow& r = rows[s];
        for (int i : {r.gainDb.input, r.hz.input, r.q.input})
            if (i >= 0 && i < kMostInputs && inputChanged[i])
            {
                // One design covers the whole row, however many of its inputs changed.
                designOne(s);
                break;
            }
    }
    // Cleared only after the last row, because several rows may read the same input.
    for (bool& c : inputChanged)
        c = false;
    anyChanged = false;
}

void SectionChain::designAll()
{
    // Designs read the sample rate but design() watches only inputs, so a rate change alone needs
    // this full pass.
    for (int s = 0; s < count; ++s)
        designOne(s);
    for (bool& c : inputChanged)
        c = false;
    anyChanged = false;
    allStale = false;
}

void SectionChain::run(int cascade, const float* in, float* out, int n)
{
    if (cascade < 0 || cascade >= kMostCascades)
        return;
    // The length counts stopped slots too; their null entries are skipped.
    FiltBiquad::processCascade(cascades[cascade], cascadeLength[cascade], in, out, n);
}

float SectionChain::tick(int cascade, float x)
{
    if (cascade < 0 || cascade >= kMostCascades)
        return x;
    // Advances the same per-sample histories as run(), so either can continue from the other.
    for (int i = 0; i < cascadeLength[cascade]; ++i)
        if (FiltBiquad* f = cascades[cascade][i])
            x = f->tick(x);
    return x;
}

void SectionChain::reset()
{
    for (int s = 0; s < count; ++s)
        sections[s].reset();
}

bool SectionChain::stateIsFinite() const
{
    for (int s = 0; s < count; ++s)
        if (!sections[s].stateIsFinite())
            return false;
    return true;
}

void SectionChain::clearBrokenStates()
{
    for (int s = 0; s < count; ++s)
        if (!sections[s].stateIsFinite())
            sections[s].reset();
}
