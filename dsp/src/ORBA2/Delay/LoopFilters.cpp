/*
 * Sets up, clears and checks the filters that shape each repeat; the design chosen last decides
 * how many sections process runs.
 */
#include "ORBA2/Delay/LoopFilters.h"

#include "Core/ClearStates.h"

void LoopFilters::designTape(float lowPassHz, float highPassHz)
{
    lowPass.setLPF(lowPassHz);
    highPass.setHPF(highPassHz);
    sections[0].setHS(-1.0f, 100.0f, 4.0f);
    sections[1].setPK(-12.0f, 13000.0f, 1.0f);
    sections[2].setPK(1.6f, 1300.0f, 0.25f);
    used = 3;
}

void LoopFilters::designDrum()
{
    lowPass.setLPF(1500.0f);
    highPass.setHPF(100.0f);
    sections[0].setPK(1.0f, 800.0f, 0.7f);
    used = 1;
}

void LoopFilters::reset()
{
    clearStates(lowPass, highPass, sections);
}

bool LoopFilters::stateIsFinite() const
{
    bool finite = lowPass.stateIsFinite() && highPass.stateIsFinite();
    // Covers all three sections, even those the current design leaves out of process.
    for (const FiltBiquad& s : sections)
        finite = finite && s.stateIsFinite();
    return finite;
}
