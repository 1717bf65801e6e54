#pragma once

#include "Pitch/PvShifterFrame.h"

// Pitch shift of 0..+24 semitones: each analysis hop reads H = 64 x ratio
// input samples and squeezes them into 64 before analysis.
class PvPitchShiftUp : public PvShifterFrame
{
public:
    PvPitchShiftUp() : PvShifterFrame(64, kUnlimitedPass) {}

    void setSemitone(float semitones) override;

private:
    static constexpr int kUnlimitedPass = 1 << 30; // rings grow with the block size
    int inputPerIteration() const override { return H; }
    void runIteration() override;
};
