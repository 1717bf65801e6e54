// Start-up runs the probe, reads its output to the end, and never waits for
// it longer than the time-out.
#include "App/DensityProbeLauncher.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace
{
juce::File script(const ScopedTempHome& home, const char* name, const char* body)
{
    const juce::File file(juce::String((home.path() / name).string()));
    file.replaceWithText(juce::String("#!/bin/sh\n") + body + "\n", false, false, "\n");
    file.setExecutePermission(true);
    return file;
}

// Whether the process `pid` runs (an ended one not yet collected counts as
// ended).
bool runs(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const std::size_t afterName = line.rfind(')');
    return afterName == std::string::npos || line.substr(afterName + 2, 1) != "Z";
}

// Whether the process `pid` has ended or ends within a time only a fault
// reaches (a kill takes effect a moment after it was sent).
bool ends(int pid)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (runs(pid))
    {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
} // namespace

TEST(DensityProbeLauncher, ReadsTheWholeOutput)
{
    ScopedTempHome home;
    const juce::File probe = script(home, "talk.sh", "echo first; sleep 0.2; echo second");
    // A time-out only a fault reaches: the run ends with the probe.
    const vlm::app::ProbeRun run = vlm::app::runProbe(probe, 30000);
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.output, "first\nsecond\n");
}

// The probe says its process id and a word, then sleeps past any time-out
// here; a run that waited for it would end with the sleep and count as
// finished. A loaded machine may take longer to start the shell than a
// short time-out: the run is then tried again with twice the time, until
// the probe has spoken before its time was up.
TEST(DensityProbeLauncher, AProbeThatHangsIsStoppedAtTheTimeOut)
{
    ScopedTempHome home;
    const std::filesystem::path pidFile = home.path() / "pid";
    const std::string body = "echo $$ > '" + pidFile.string() + "'; echo waiting; exec sleep 60";
    const juce::File probe = script(home, "hang.sh", body.c_str());
    vlm::app::ProbeRun run;
    for (int timeoutMs = 250; timeoutMs <= 16000; timeoutMs *= 2)
    {
        std::filesystem::remove(pidFile);
        run = vlm::app::runProbe(probe, timeoutMs);
        ASSERT_TRUE(run.started);
        EXPECT_FALSE(run.finished) << timeoutMs << " ms";
        int pid = 0;
        if (std::ifstream(pidFile) >> pid && !ends(pid))
        {
            ADD_FAILURE() << "the probe was left running";
            ::kill(pid, SIGKILL);
            break;
        }
        if (!run.output.isEmpty())
            break;
    }
    EXPECT_EQ(run.output, "waiting\n");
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
