/*
 * Chooses between the tempo and the free rate. getBPMTime gives a period, so 0.5 s becomes 2 Hz;
 * free mode leaves the stored note unchanged.
 */
#include "MivoModulation/ModulationModule/SyncedRateKnob.h"

#include "MivoModulation/ModulationModule/ModulationKnobRows.h"

float SyncedRateKnob::apply(float x, float bpm, float freeHz)
{
    if (syncOn)
    {
        storedNote = modknobs::syncedNoteValue(x);
        rate = 1.0f / notes.getBPMTime(storedNote, bpm);
    }
    else
    {
        rate = freeHz;
    }
    return rate;
}

std::wstring SyncedRateKnob::text() const
{
    return syncOn ? notes.getBPMName(storedNote) : modknobs::rateText(rate);
}
