#pragma once

#include "Common/System/TwoPathMixerFrame.h"

// Mixes paths A and B into a stereo pair, mono inputs included; the level law
// sits 6 dB higher than the plain mixer's (about 0 dB at the default) and the
// bottom of the knob mutes its path.
class fxMixerStereoOut : public TwoPathMixerFrame
{
public:
    fxMixerStereoOut() { start(); }

protected:
    float gainFor(float x) const override;
    std::wstring levelText(float x) const override;
    void mix(const float* a, const float* b, int channels, float& left, float& right) const override;
    bool alwaysStereo() const override { return true; }

private:
    static float stereoOutDb(float x);
};
