// Start-up runs the probe, reads its output to the end, and never waits for
// it longer than the time-out.
#include "App/DensityProbeLauncher.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
juce::File script(const ScopedTempHome& home, const char* name, const char* body)
{
    const juce::File file(juce::String((home.path() / name).string()));
    file.replaceWithText(juce::String("#!/bin/sh\n") + body + "\n", false, false, "\n");
    file.setExecutePermission(true);
    return file;
}

double secondsOf(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

TEST(DensityProbeLauncher, ReadsTheWholeOutput)
{
    ScopedTempHome home;
    const juce::File probe = script(home, "talk.sh", "echo first; sleep 0.2; echo second");
    const vlm::app::ProbeRun run = vlm::app::runProbe(probe, 10000);
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.output, "first\nsecond\n");
}

TEST(DensityProbeLauncher, AProbeThatHangsIsStoppedAtTheTimeOut)
{
    ScopedTempHome home;
    const juce::File probe = script(home, "hang.sh", "echo waiting; exec sleep 60");
    vlm::app::ProbeRun run;
    // The time-out leaves a loaded machine time to start the shell and let it
    // speak; the probe itself would sleep for a minute.
    const double seconds = secondsOf([&] { run = vlm::app::runProbe(probe, 3000); });
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(run.finished);
    EXPECT_EQ(run.output, "waiting\n");
    EXPECT_LT(seconds, 20.0);
}

TEST(DensityProbeLauncher, TheRealProbeRecordsNoHighDensityDisplayWithoutAScreen)
{
    ScopedTempHome home;
    home.set("DISPLAY", std::nullopt);
    home.set("WAYLAND_DISPLAY", std::nullopt);
    const juce::File flag(juce::String((home.path() / "config/Velmora/MIVO_Amp2/.vlmmivoamp2_check_retina").string()));
    flag.getParentDirectory().createDirectory();
    const vlm::app::ProbeRun run = vlm::app::runProbe(juce::File(DENSITY_PROBE_PATH), 30000);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(flag.loadFileAsString(), "{\n   \"IsRetinaDisplay\" : false\n}\n");
}
