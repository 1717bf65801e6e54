#pragma once

#include "Common/System/TwoPathMixerFrame.h"

// Mixes paths A and B into the block's own channels: mono adds the paths,
// stereo pans each path's channel sum.
class fxMixer : public TwoPathMixerFrame
{
public:
    fxMixer() { start(); }

protected:
    float gainFor(float x) const override;
    std::wstring levelText(float x) const override;
    void mix(const float* a, const float* b, int channels, float& left, float& right) const override;
    bool alwaysStereo() const override { return false; }
};
