#pragma once

#include "Common/Reverb/Freeverb/FreeverbCore.h"
#include "Core/AutoBuffer.h"

// The comb and all-pass reverberator held by value inside the reverbs (and
// the mastering reverb). Not an effect of the registry: owners call
// setSampleRate before their first block, the setters at any time and
// vDSP_process once per block. Writes the wet signal only.
//
// Delay memory is allocated once, here, at the lengths of 96000 Hz; at higher
// rates the lengths stop at those capacities, so no rate reaches past a line.
class revmodel : public FreeverbCore
{
public:
    revmodel();

    // Assigns the lengths for `rate` and clears the lines.
    void setSampleRate(int rate) { assignLengths(rate); }
    using FxCommon::setSampleRate;

    // Channel 0 through the left side and, when channels is 2, channel 1
    // through the right side. in and out must be distinct buffers. Allocates
    // only for a block longer than any before (the scratch buffers are made
    // for the engine's longest piece).
    void vDSP_process(float** in, float** out, int channels, int n);

    static constexpr float kCapacityRate = 96000.0f;

protected:
    Line combLine(freeverb::Side side, int k) override;
    Line allpassLine(freeverb::Side side, int k) override;

private:
    void processSide(freeverb::Side side, const float* in, float* out, int n);

    AutoBuffer combMemory[2][freeverb::kCombsPerSide];
    AutoBuffer allpassMemory[2][freeverb::kAllpassesPerSide];
    AutoBuffer accumulator, scaledInput;
};
