/*
 * Checks the build facts by their format, since their values change with each build, and the file
 * reader by exact bytes. The reader test covers both ends of its contract: content comes back
 * unchanged, and what cannot be read comes back empty.
 */
#include "ScopedTempHome.h"
#include "utility/BundleInfo.h"
#include "utility/VlmBuildInfo.h"
#include "utility/WholeFileReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

TEST(VlmBuildInfo, TellsVersionBuildTimeAndBuildId)
{
    EXPECT_EQ(VlmBuildInfo::pluginVersion(), getBundleVersion());
    EXPECT_TRUE(std::regex_match(VlmBuildInfo::pluginVersion(), std::regex(R"(\d+\.\d+\.\d+)")));
    // The day may start with a space because __DATE__ pads days below 10 that way.
    EXPECT_TRUE(std::regex_match(VlmBuildInfo::BuildInfo(),
                                 std::regex(R"(Mivo Plugin version: \d+\.\d+\.\d+, Built at: \d\d:\d\d:\d\d )"
                                            R"([A-Z][a-z]{2} [ \d]\d \d{4})")))
        << VlmBuildInfo::BuildInfo();
    EXPECT_TRUE(std::regex_match(VlmBuildInfo::htmlResId(), std::regex("[0-9a-f]{40}"))) << VlmBuildInfo::htmlResId();
    EXPECT_TRUE(is64BitsArch());
}

TEST(WholeFileReader, ReadsEveryByteOrNothing)
{
    ScopedTempHome home;
    const auto path = home.path() / "preset.bin";
    // The explicit length 12 keeps the bytes after the embedded zero, where a plain literal would
    // end at "head". The 0xFF and the line ending would reveal any text conversion.
    const std::string bytes("head\0\xFF\r\ntail", 12);
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the read.
    std::ofstream(path, std::ios::binary) << bytes;
    EXPECT_EQ(vlm::_file(path.string()).read(), bytes);

    const auto empty = home.path() / "empty.bin";
    std::ofstream(empty).close();
    EXPECT_EQ(vlm::_file(empty.string()).read(), "");

    EXPECT_EQ(vlm::_file((home.path() / "missing.bin").string()).read(), "");
    EXPECT_EQ(vlm::_file(home.path().string()).read(), ""); // a folder reads as nothing
}
