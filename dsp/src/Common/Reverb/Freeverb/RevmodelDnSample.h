#pragma once

#include "Common/Reverb/Freeverb/FreeverbCore.h"
#include "Common/Reverb/Freeverb/FreeverbTuning.h"

#include <cstddef>

namespace freeverb
{
inline constexpr int kDownSampledLowestRate = 22050;
inline constexpr int kDownSampledHighestRate = 48000;

// Floats of all 24 lines at their 48000 Hz lengths.
constexpr int downSampledMemorySize()
{
    int total = 0;
    for (Side side : {Side::Left, Side::Right})
    {
        for (int k = 0; k < kCombsPerSide; ++k)
            total += lengthAt(nominalCombLength(side, k), kDownSampledHighestRate);
        for (int k = 0; k < kAllpassesPerSide; ++k)
            total += lengthAt(nominalAllpassLength(side, k), kDownSampledHighestRate);
    }
    return total;
}
} // namespace freeverb

// The reverberator for signals at a reduced rate (22050..48000 Hz). Its delay
// memory is part of the object (no heap). Pseudo-stereo, on from the start,
// feeds the left side with the mean of both inputs and writes its output to
// both; the right side then neither runs nor follows the controls.
class RevmodelDnSample : public FreeverbCore
{
public:
    RevmodelDnSample();
    RevmodelDnSample(const RevmodelDnSample&) = delete;
    RevmodelDnSample& operator=(const RevmodelDnSample&) = delete;

    // Rates outside 22050..48000 are ignored: nothing changes.
    void setSampleRate(int rate);
    using FxCommon::setSampleRate;
    // Damping from the comb low-pass's corner in Hz at the rate in use.
    void setdampf0(float f0);
    float getdampf0() const { return dampFrequency; }
    // On above 0.5. Switching it off brings the right side in at once: it
    // takes the controls and starts from silence.
    void setPseudoStereo(float v);
    bool pseudoStereo() const { return pseudo; }

    void resetLines() override;
    // Sample by sample. Pseudo-stereo reads in[0] and in[1] and writes out[0]
    // and out[1] whatever the channel count says.
    void vDSP_process(float** in, float** out, int channels, int n);

protected:
    Line combLine(freeverb::Side side, int k) override;
    Line allpassLine(freeverb::Side side, int k) override;
    bool rightSideRuns() const override { return !pseudo; }

private:
    // Offset of each row's line in the memory.
    struct Layout
    {
        int comb[2][freeverb::kCombsPerSide];
        int allpass[2][freeverb::kAllpassesPerSide];
        int capacityComb[2][freeverb::kCombsPerSide];
        int capacityAllpass[2][freeverb::kAllpassesPerSide];
    };
    static const Layout& layout();

    float dampFrequency = 0.0f;
    bool pseudo = true;
    float memory[freeverb::downSampledMemorySize()] = {};
};
