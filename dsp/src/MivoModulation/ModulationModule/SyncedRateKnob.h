#pragma once

#include "Tempo/DelayBPM.h"

#include <string>

// The rate knob of the modulation pedal's modules: with sync on, a note row
// of the synced-rate table at the effect's tempo; with sync off, the module's
// own free rate. Keeps the note and the rate for the knob's text.
class SyncedRateKnob
{
public:
    // Sync is on from 0.5 up.
    void setSync(float x) { syncOn = x >= 0.5f; }
    // The rate in Hz for knob x: the synced note at `bpm` (kept positive by
    // setBpm), or `freeHz` with sync off.
    float apply(float x, float bpm, float freeHz);

    bool synced() const { return syncOn; }
    float noteValue() const { return storedNote; }
    float hz() const { return rate; }
    // The note's name, or "%1.1f Hz" of the free rate.
    std::wstring text() const;

private:
    DelayBPM notes;
    bool syncOn = false;
    float storedNote = 1.0f;
    float rate = 0.0f;
};
