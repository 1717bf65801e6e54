// The probe's log records: layout, cutting, and delivery to every writer.
#include "ProbeLog.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <regex>
#include <string>
#include <vector>

namespace
{
// Checks the text of a log record and its delivery to the registered writers. Layout tests call
// format(), which packs its arguments into the va_list that DefaultLogFormatter takes. Delivery
// tests register RecordingWriter objects through ScopedLogWritter, log with VlmLogWithSrcLocation
// and inspect what Write stored. They share one manager, so each registration must end with its
// scope or later tests would log into a dead writer.
class RecordingWriter : public ILogWritter
{
public:
    std::vector<std::string> records;
    void Write(const char* text) override { records.emplace_back(text); }
    // Stores nothing, so every entry in records came through Write.
    void Output(const char*, int, const char*, va_list) override {}
};

std::string format(const char* file, int line, const char* fmt, ...)
{
    va_list args;
    // fmt is the last named parameter, so the list starts after it; Format must be done with the
    // list before va_end.
    va_start(args, fmt);
    DefaultLogFormatter formatter;
    std::string record = formatter.Format(file, line, fmt, args);
    va_end(args);
    return record;
}
} // namespace

TEST(ProbeLog, RecordHasTimeIdsMessageAndLocation)
{
    const std::string record = format("/a/b/c/probe.cpp", 42, "checkRetinaFlagFile: %s", "/x/y");
    // "[13 Dec 2026 9:07:03pm][123:456]checkRetinaFlagFile: /x/y\t[probe.cpp:42]\n"
    const std::regex layout(
        R"(\[\d{1,2} [A-Z][a-z]{2} \d{4} ([1-9]|1[0-2]):\d{2}:\d{2}(am|pm)\]\[\d+:\d+\]checkRetinaFlagFile: /x/y\t\[probe\.cpp:42\]\n)");
    // regex_match needs the whole record to fit, so extra text before the time or after the line
    // break fails.
    EXPECT_TRUE(std::regex_match(record, layout)) << record;
}

TEST(ProbeLog, MessageIsCutAt2046Characters)
{
    const std::string exact(2046, 'a'), longer(2100, 'b');
    const std::string kept = format("f.cpp", 1, "%s", exact.c_str());
    EXPECT_NE(kept.find(exact + "\t[f.cpp:1]\n"), std::string::npos);
    const std::string cut = format("f.cpp", 1, "%s", longer.c_str());
    // The leading "]" pins the start of the message: of 2100 characters exactly 2046 remain, 54
    // are dropped, and the location still follows.
    EXPECT_NE(cut.find("]" + std::string(2046, 'b') + "\t[f.cpp:1]\n"), std::string::npos);
}

TEST(ProbeLog, PathWithoutSlashIsShownWhole)
{
    EXPECT_STREQ(sourceFileName("main.cpp"), "main.cpp");
    EXPECT_STREQ(sourceFileName("/usr/src/probe/main.cpp"), "main.cpp");
}

TEST(ProbeLog, EveryWriterGetsTheSameRecordOnce)
{
    // Declared outside the inner scope, so the writers outlive their registrations and can be read
    // afterwards.
    RecordingWriter first, second;
    ILogManager* manager = ILogManager::shareInstance();
    {
        const ScopedLogWritter registeredFirst(*manager, first);
        const ScopedLogWritter registeredSecond(*manager, second);
        // Were the writer listed twice, first.records would hold two entries below.
        manager->AddWritter(&first); // a second registration changes nothing
        VlmLogWithSrcLocation("dir/unit.cpp", 7, "value %d", 5);
    }
    ASSERT_EQ(first.records.size(), 1u);
    ASSERT_EQ(second.records.size(), 1u);
    EXPECT_EQ(first.records[0], second.records[0]);
    EXPECT_NE(first.records[0].find("value 5\t[unit.cpp:7]\n"), std::string::npos);
}

TEST(ProbeLog, ScopedWriterGetsNothingAfterItsScope)
{
    RecordingWriter writer;
    {
        const ScopedLogWritter registered(*ILogManager::shareInstance(), writer);
        VlmLogWithSrcLocation("unit.cpp", 1, "inside");
    }
    VlmLogWithSrcLocation("unit.cpp", 2, "outside");
    ASSERT_EQ(writer.records.size(), 1u);
    EXPECT_NE(writer.records[0].find("inside"), std::string::npos);
}
