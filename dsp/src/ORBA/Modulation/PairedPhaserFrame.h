#pragma once

#include "Common/Modulation/FirstGenModulationFrame.h"
#include "Core/ClearStates.h"
#include "ORBA/Modulation/PhaserCore.h"

// The frame of the phasers that serve a stereo pair: one core per channel,
// channel 0 always and channel 1 when the block has exactly two, each over
// the whole block with the same settings. Both counters start together, so
// the channels sweep in phase.
class PairedPhaserFrame : public FirstGenModulationFrame
{
public:
    void reset() override { clearStates(phasers); }
    const PhaserCore& core(int channel) const { return phasers[channel]; }

protected:
    PairedPhaserFrame(const ParameterRow* table, int count) : FirstGenModulationFrame(table, count, Channels::Pair) {}

    // One channel's block through its own core.
    virtual void runChannel(PhaserCore& phaser, const float* in, float* out, int n) = 0;

private:
    void processPair(float* const* in, float* const* out, int n, bool stereo) override
    {
        runChannel(phasers[0], in[0], out[0], n);
        if (stereo)
            runChannel(phasers[1], in[1], out[1], n);
    }

    PhaserCore phasers[2];
};
