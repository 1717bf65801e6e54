#pragma once

#include "CapturingLogger.h"
#include "Files/DamagedFile.h"
#include "ScopedTempHome.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

// A temporary home with the bundle's resource folder moved into it, and the
// log lines of the test captured.
class ProductFolderFixture : public ::testing::Test
{
protected:
    ScopedTempHome home;
    CapturingLogger log;
    std::filesystem::path bundle = home.path() / "bundle";

    void SetUp() override { home.set("MIVO_BUNDLE_PATH", bundle); }
    // A damaged document a test planted leaves no notice for the next test.
    void TearDown() override { (void)vlm::files::takeDocumentResetNotices(); }

    static void write(const std::filesystem::path& path, const std::string& text) { testfiles::write(path, text); }
    static std::string read(const std::filesystem::path& path) { return testfiles::contentOf(path); }

    // True when a captured line holds the text; the lines are consumed.
    bool logged(const std::string& text)
    {
        const auto lines = log.taken();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};
