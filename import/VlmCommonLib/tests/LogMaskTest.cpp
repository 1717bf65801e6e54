/*
 * Checks which log lines pass the type mask and what a ScopeLogger writes around a function. Lines
 * are sent with VLM_LOG or by a scope and read back from a capturing logger. A line whose type bit
 * is not in the mask leaves no trace there.
 */
#include "CapturingLogger.h"
#include "Log/DebugOutputManager.h"
#include "Log/ScopeLogger.h"
#include "Log/VlmLog.h"
#include "LogTypesScope.h"

#include <gtest/gtest.h>

// The mask is process-wide and only grows; each test that adds bits puts the
// mask back when it ends, so the tests pass in any order in one process.

TEST(LogMask, StartsWithInfoErrorAndPageErrors)
{
    EXPECT_EQ(DebugOutputManager::kInitialTypes, 19u);
    DebugOutputManager fresh;
    EXPECT_EQ(fresh.getEnabledTypes(), 19u);
    // Adding a type sets its bit: 19 | 8 is 27, and the second call changes nothing, where a sum
    // would give 35.
    fresh.addTypes(8);
    fresh.addTypes(8);
    EXPECT_EQ(fresh.getEnabledTypes(), 27u);
}

TEST(LogMask, ATypeFourLineIsDroppedUntilAddLogType36)
{
    LogTypesScope mask;
    CapturingLogger capture;
    VLM_LOG(kVlmLogLog, "quiet");
    VLM_LOG(kVlmLogJs, "quiet too");
    EXPECT_TRUE(capture.taken().empty());

    // 36 is 32 + 4, so one call opens both types dropped above.
    ILogManager::addLogType(36);
    VLM_LOG(kVlmLogLog, "now %s", "heard");
    VLM_LOG(kVlmLogJs, "page");
    const auto lines = capture.taken();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("[LOG][", 0), 0u);
    EXPECT_NE(lines[0].find("now heard [END*]\n"), std::string::npos);
    EXPECT_EQ(lines[1].rfind("[JSLOG][", 0), 0u);
}

namespace
{

// Both returns run the destructor of scope, so the exit line comes after anything logged inside.
int leaveEarly(bool early)
{
    ScopeLogger scope("/src/Engine/Chain.cpp", 77, "leaveEarly");
    if (early)
        return 1;
    VLM_LOG(kVlmLogInfo, "inside");
    return 2;
}

} // namespace

TEST(ScopeLogger, LogsEntryAndExitWithTheSameFileAndLineOnEveryPath)
{
    LogTypesScope mask;
    ILogManager::addLogType(kVlmLogFuncFlow);
    CapturingLogger capture;

    leaveEarly(true);
    auto lines = capture.taken();
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines)
    {
        EXPECT_EQ(line.rfind("[FUNC_FLOW][", 0), 0u) << line;
        EXPECT_NE(line.find("][Chain.cpp:77] ["), std::string::npos) << line;
    }
    EXPECT_NE(lines[0].find("]--->\tleaveEarly [END*]\n"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("]<---\tleaveEarly [END*]\n"), std::string::npos) << lines[1];

    // taken() has emptied the capture, so the count below is 3 and not 5: entry, inside, exit.
    leaveEarly(false);
    lines = capture.taken();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("inside"), std::string::npos);
    EXPECT_NE(lines[2].find("<---\tleaveEarly"), std::string::npos);
}
