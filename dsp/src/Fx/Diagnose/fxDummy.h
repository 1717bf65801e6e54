#pragma once

#include "Core/FxBase.h"

// Pass-through effect: copies every input channel to its output whatever its
// power state. Its 64 parameters are only stored.
class fxDummy : public FxBase
{
public:
    static constexpr int kNumParameters = 64;

    fxDummy();

    void process(const ProcessParam& param) override;
    using FxBase::process;

protected:
    void applyParameter(int, float) override {}
};
