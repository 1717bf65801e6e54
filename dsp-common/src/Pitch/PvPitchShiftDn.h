#pragma once

#include "Pitch/PvShifterFrame.h"

// Pitch shift of -24..0 semitones: each synthesised hop of H = 256 x ratio
// samples is stretched onto 256 output samples after synthesis.
//
// Its rings hold 2048 samples whatever the block size; larger blocks are fed
// in passes of at most 1024 samples, which the rings always hold.
class PvPitchShiftDn : public PvShifterFrame
{
public:
    static constexpr int kLargestPass = 1024;

    PvPitchShiftDn() : PvShifterFrame(256, kLargestPass) {}

    void setSemitone(float semitones) override;

private:
    int ringCapacity() const override { return 2 * N; }
    void runIteration() override;
};
