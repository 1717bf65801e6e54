#pragma once

// Shared by the tests of the analog, tape and drum echoes: the echoes wander
// by the shared random sequence, so each test starts it at a seed of its own
// and leaves it where every program starts it.
#include "Common/SharedRandom.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <string>

namespace echotest
{
inline std::string narrow(const std::wstring& w)
{
    return std::string(w.begin(), w.end());
}

// The sequence seeded for the test; the rate 44100 Hz unless a test scopes another.
class SeededEchoTest : public ::testing::Test
{
protected:
    void SetUp() override { sharedrandom::seed(1234); }
    void TearDown() override { sharedrandom::seed(sharedrandom::kStartSeed); }

    testsupport::RateScope rate{44100.0f};
};
} // namespace echotest
