/*
 * Checks that GetDspLibInfo fills the caller's struct with version 2, fixed-width date and time
 * stamps and a non-empty revision.
 */
#include "Lib/DspLibInfo.h"

#include <gtest/gtest.h>

#include <cwchar>

TEST(DspLibInfo, ReportsVersionTwoAndTheBuildStamps)
{
    DSPLib::DspLibInfo info;
    DSPLib::GetDspLibInfo(info);
    EXPECT_EQ(info.version, 2);
    EXPECT_EQ(std::wcslen(info.date), 11u); // "Mmm dd yyyy"
    EXPECT_EQ(std::wcslen(info.time), 8u);  // "hh:mm:ss"
    EXPECT_EQ(info.time[2], L':');
    EXPECT_GT(std::wcslen(info.revision), 0u);
}
