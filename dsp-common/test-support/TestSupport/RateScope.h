#pragma once

#include "Core/LibCommon.h"

namespace testsupport
{
// Sets the process-wide rate for one test (or benchmark) and restores it
// afterwards, so no test leaves its rate behind for the next.
class RateScope
{
public:
    explicit RateScope(float rate) : saved(LibCommon::sampleRate) { LibCommon::sampleRate = rate; }
    ~RateScope() { LibCommon::sampleRate = saved; }
    RateScope(const RateScope&) = delete;
    RateScope& operator=(const RateScope&) = delete;

private:
    float saved;
};
} // namespace testsupport
