#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// The name of a test over every effect id: the id with every character but
// letters and digits as '_', then its place in the list.
inline std::string idTestName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name;
    for (char c : info.param)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_" + std::to_string(info.index);
}
