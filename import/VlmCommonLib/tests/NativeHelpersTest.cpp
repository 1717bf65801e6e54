/*
 * Checks small platform helpers: the resource folder and its override by environment variable, the
 * temporary folder, the key code mapping and the logged call stack.
 */
#include "CapturingLogger.h"
#include "Log/ILogManager.h"
#include "Log/VlmLog.h"
#include "LogTypesScope.h"
#include "ScopedTempHome.h"
#include "Webview/NativeHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(NativeHelpers, ResourcesLieBesideTheExecutableUnlessMoved)
{
    ScopedTempHome home;
    home.set(kBundlePathVariable, std::nullopt);
    const fs::path resources = getBundlePath();
    EXPECT_EQ(resources.filename(), "Resources");
    // canonical resolves the /proc link to the real test program, whose folder must hold
    // Resources.
    EXPECT_EQ(resources.parent_path(), fs::canonical("/proc/self/exe").parent_path());

    home.set(kBundlePathVariable, home.path() / "bundle");
    EXPECT_EQ(getBundlePath(), (home.path() / "bundle").string());
    // A relative override is ignored and the default applies again.
    home.set(kBundlePathVariable, fs::path("relative"));
    EXPECT_EQ(fs::path(getBundlePath()).filename(), "Resources");
}

TEST(NativeHelpers, TemporaryFolderExists)
{
    EXPECT_TRUE(fs::is_directory(getSystemTemp()));
}

TEST(NativeHelpers, OnlyTheSpaceBarHasAVirtualKey)
{
    EXPECT_EQ(virtualKeycodeFromJS(32), 49);
    // 0 means no key. 49 is among the inputs to show that a result code is not accepted as an
    // input.
    for (const int code : {13, 0, -1, 49, 65})
        EXPECT_EQ(virtualKeycodeFromJS(code), 0) << code;
}

TEST(NativeHelpers, CallStackDumpLogsAtMostNineCallers)
{
    LogTypesScope mask;
    // Type 4 is not in the starting mask, so without this nothing would be captured.
    ILogManager::addLogType(kVlmLogLog);
    CapturingLogger capture;
    dumpCallStack();
    const auto lines = capture.taken();
    EXPECT_GE(lines.size(), 1u);
    EXPECT_LE(lines.size(), 9u);
    for (const std::string& line : lines)
        EXPECT_NE(line.find("caller: "), std::string::npos) << line;
}
