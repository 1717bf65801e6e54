#pragma once

#include "Core/FxBase.h"
#include "Mastering/StereoImagingDSP.h"

// The imager: one instance serves both channels (a mono block is treated as
// both sides). Maps its eight parameters onto StereoImagingDSP.
class fxStereoImaging : public FxBase
{
public:
    enum Parameter { MonoBelow = 0, Width, LeftPosition, RightPosition, Swap, Mono, InvertLeft, InvertRight, Count };

    // The lowest mono-below corner used.
    static constexpr float kLowestCornerHz = 15.0f;

    fxStereoImaging();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    void process(float**, float**, int) override {}
    void powerOn(bool on) override;
    void reset() override { dsp.ClearBuf(); }
    const StereoImagingDSP& imaging() const { return dsp; }

protected:
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    StereoImagingDSP dsp;
    bool invertLeft = false;
    bool invertRight = false;
    bool swap = false;
    float leftPan = -1.0f;
    float rightPan = 1.0f;
    float shownCorner = 1.0f;
};
