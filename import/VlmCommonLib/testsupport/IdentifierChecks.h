#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>

// The shapes of the product's ids and time stamps, checked alike for every
// helper class that makes them.
inline void expectProductUuid(const std::string& id)
{
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"))) << id;
}

inline void expectIso8601Utc(const std::string& stamp)
{
    EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)"))) << stamp;
}
