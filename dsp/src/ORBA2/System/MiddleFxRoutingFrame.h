#pragma once

#include "Core/FxBase.h"

// Reorders the four path buffers around the effects placed between a splitter
// and a mixer: A-left, A-right, B-left, B-right becomes A-left, B-left,
// A-right, B-right, and the same exchange restores it. With only two buffers
// (the engine's) the input passes through unchanged. The one parameter is
// stored only.
class MiddleFxRoutingFrame : public FxBase
{
public:
    enum Parameter
    {
        Stored = 0,
        Count = 1
    };

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    void process(float**, float**, int) override {}

protected:
    MiddleFxRoutingFrame();

    void applyParameter(int, float) override {}
};
