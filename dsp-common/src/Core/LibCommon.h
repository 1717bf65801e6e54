#pragma once

// Root of every effect and of the stateful building blocks. Holds the one
// process-wide sample rate that every rate-dependent coefficient reads.
class LibCommon
{
public:
    virtual ~LibCommon() = default;
    // Recompute everything that depends on LibCommon::sampleRate.
    virtual void onSampleRateChanged() {}

    static float sampleRate;
    static const float pi;
    static const float twoPi;
};
