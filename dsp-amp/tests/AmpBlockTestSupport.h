#pragma once

#include "Core/LibCommon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Blocks are built for the process-wide rate of the moment: each test starts
// at 44.1 kHz and leaves the rate as it found it.
class AmpBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = LibCommon::sampleRate;
        LibCommon::sampleRate = 44100.0f;
    }
    void TearDown() override { LibCommon::sampleRate = saved; }

private:
    float saved = 44100.0f;
};

// Runs a block's signal chain directly, without the power cross-fade.
template <typename Block>
class Probe : public Block
{
public:
    using Block::processChannel;

    std::vector<float> run(std::vector<float> in)
    {
        std::vector<float> out(in.size());
        processChannel(in.data(), out.data(), static_cast<int>(in.size()));
        return out;
    }
};

// Sets a parameter (it applies at once).
template <typename Block>
void set(Block& block, int index, float x)
{
    block.setParameter(index, x);
}

inline std::vector<float> sine(int n, float hz, float amplitude, float rate = 44100.0f)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = amplitude * std::sin(6.283185307f * hz * static_cast<float>(i) / rate);
    return v;
}
