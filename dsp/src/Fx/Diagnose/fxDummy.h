#pragma once

#include "Core/FxCommon.h"

// Pass-through effect: copies every input channel to its output whatever its
// power state. Its 64 parameters are only stored.
class fxDummy : public FxCommon
{
public:
    static constexpr int kNumParameters = 64;

    int getNumParameters() override { return kNumParameters; }
    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    void process(const ProcessParam& param) override;
    void reset() override {}

private:
    float values[kNumParameters] = {};
};
