/*
 * Checks how a log line is put together and where it goes. The first tests format through
 * buildLine with a fixed time, process and thread, so the whole text can be compared; the next
 * reads the real context and matches the time by pattern. The last two send lines through VLM_LOG,
 * with a capturing logger in place and with none, and look at what arrives.
 */
#include "CapturingLogger.h"
#include "Log/LogLine.h"
#include "Log/VlmLog.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{

// Fixed context values make the result repeatable. The arguments travel on as a va_list, and the
// text is copied out by length before the LogLine that holds it goes away.
std::string buildLine(unsigned type, const char* file, int line, const char* format, ...)
{
    LogLine::Context context;
    std::snprintf(context.timeStamp, sizeof(context.timeStamp), "7 Mar 2024 9:05:03pm");
    context.processId = 42;
    context.threadId = 18446744073709551615ull; // printed unsigned, all 64 bits
    va_list args;
    va_start(args, format);
    LogLine text;
    text.build(type, file, line, context, format, args);
    va_end(args);
    return std::string(text.data(), text.size());
}

struct LayoutCase
{
    unsigned type;
    const char* file;
    const char* expected;
};

constexpr const char* kWhere = "[Foo.cpp:12] [42:18446744073709551615]";

} // namespace

TEST(LogLine, LayoutPerType)
{
    const std::string stamp = "[7 Mar 2024 9:05:03pm]";
    const LayoutCase cases[] = {
        {1, "/src/a/b/Foo.cpp", "[INF]"},  {2, "src/Foo.cpp", "[ERR]"},   {4, "Foo.cpp", "[LOG]"},
        {8, "/x/Foo.cpp", "[CMD]"},        {16, "/x/Foo.cpp", "[JSERR]"}, {32, "/x/Foo.cpp", "[JSLOG]"},
        {64, "/x/Foo.cpp", "[FUNC_FLOW]"},
    };
    for (const LayoutCase& c : cases)
    {
        // Command and page lines carry no location; a path without "/" is shown whole.
        const bool located = c.type != 8 && c.type != 16 && c.type != 32;
        // Type 2 with src/Foo.cpp gives [ERR], the stamp, kWhere and x=5 [END*]; type 8 gives
        // [CMD], the stamp and x=5 [END*] with nothing between.
        const std::string expected = std::string(c.expected) + stamp + (located ? kWhere : "") + "x=5 [END*]\n";
        EXPECT_EQ(buildLine(c.type, c.file, 12, "x=%d", 5), expected) << "type " << c.type;
    }
}

TEST(LogLine, ALongMessageKeepsItsFirst2046Bytes)
{
    // 3000 bytes lose their last 954, yet the end mark and the newline still follow.
    const std::string message(3000, 'm');
    const std::string line = buildLine(8, "f.cpp", 1, "%s", message.c_str());
    EXPECT_EQ(line, "[CMD][7 Mar 2024 9:05:03pm]" + std::string(2046, 'm') + " [END*]\n");

    // Exactly at the limit nothing is cut, which pins the boundary from the other side.
    const std::string exact(2046, 'e');
    EXPECT_EQ(buildLine(8, "f.cpp", 1, "%s", exact.c_str()), "[CMD][7 Mar 2024 9:05:03pm]" + exact + " [END*]\n");
}

TEST(LogLine, CurrentContextHasTheLocalTimeAndTheCallersIds)
{
    const LogLine::Context here = LogLine::currentContext();
    EXPECT_TRUE(std::regex_match(here.timeStamp,
                                 std::regex(R"([1-9]\d? (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} )"
                                            R"((1[0-2]|[1-9]):[0-5]\d:[0-5]\d(am|pm))")))
        << here.timeStamp;
    EXPECT_EQ(here.processId, static_cast<unsigned long>(getpid()));
    EXPECT_EQ(here.threadId, static_cast<unsigned long long>(gettid()));

    unsigned long long otherThread = 0, seen = 0;
    // The join comes before the reads below, so both ids are written by then.
    std::thread([&] {
        otherThread = static_cast<unsigned long long>(gettid());
        seen = LogLine::currentContext().threadId;
    }).join();
    EXPECT_EQ(seen, otherThread);
    EXPECT_NE(seen, here.threadId);
}

TEST(VlmLog, AnEnabledLineGoesToTheCurrentLogger)
{
    CapturingLogger capture;
    // The next statement takes this call's line as __LINE__ - 1, so nothing may be put between the
    // two.
    VLM_LOG(kVlmLogError, "disk %s is %d%% full", "one", 93);
    const int line = __LINE__ - 1;

    const auto lines = capture.taken();
    ASSERT_EQ(lines.size(), 1u);
    const std::string where = "[LogLineTest.cpp:" + std::to_string(line) + "] [" + std::to_string(getpid()) + ":"
                              + std::to_string(gettid()) + "]";
    EXPECT_EQ(lines[0].rfind("[ERR][", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("]" + where + "disk one is 93% full [END*]\n"), std::string::npos) << lines[0];
}

TEST(VlmLog, WithoutALoggerTheLineGoesToStandardError)
{
    // A logger still installed here would take the line and leave stderr empty.
    ASSERT_EQ(juce::Logger::getCurrentLogger(), nullptr);
    testing::internal::CaptureStderr();
    VLM_LOG(kVlmLogJsError, "page said %s", "boom");
    const std::string err = testing::internal::GetCapturedStderr();
    // One newline ends the line itself; the second is added on the way to stderr.
    EXPECT_TRUE(std::regex_search(err, std::regex(R"(^\[JSERR\]\[[^\]]+\]page said boom \[END\*\]\n\n$)"))) << err;
}
