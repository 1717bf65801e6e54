#include "App/DensityProbeLauncher.h"

#include "App/ApplicationFiles.h"
#include "Log/VlmLog.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace vlm::app
{
namespace
{
// The child and what has been read of it, shared with the reading thread so
// that a reader still blocked after the kill never outlives what it reads.
struct ProbeChild
{
    juce::ChildProcess process;
    juce::String output;
};
} // namespace

ProbeRun runProbe(const juce::File& program, int timeoutMs)
{
    ProbeRun run;
    auto child = std::make_shared<ProbeChild>();
    if (!child->process.start(juce::StringArray{program.getFullPathName()}, juce::ChildProcess::wantStdOut))
        return run;
    run.started = true;

    // The read blocks until the program closes its output; it runs beside
    // the wait so that a program that never does can be killed.
    std::promise<void> readDone;
    std::future<void> done = readDone.get_future();
    std::thread reader([child, readDone = std::move(readDone)]() mutable {
        child->output = child->process.readAllProcessOutput();
        readDone.set_value();
    });

    run.finished = done.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
    if (!run.finished)
        child->process.kill();
    // Killed, the program's end of the pipe closes and the read returns; one
    // whose output is held open elsewhere is left to its reader.
    if (done.wait_for(std::chrono::seconds(1)) == std::future_status::ready)
    {
        reader.join();
        run.output = child->output;
    }
    else
        reader.detach();
    child->process.waitForProcessToFinish(1000); // collects the child's exit
    return run;
}

void LaunchCheckRetinaTool()
{
    const juce::File probe = densityProbeProgram();
    if (!probe.existsAsFile())
        return;
    const ProbeRun run = runProbe(probe, kDensityProbeTimeoutMs);
    if (!run.started)
    {
        VLM_LOG(kVlmLogError, "DensityProbe could not be started: %s", probe.getFullPathName().toRawUTF8());
        return;
    }
    if (!run.finished)
        VLM_LOG(kVlmLogError, "DensityProbe did not finish within %d ms and was stopped", kDensityProbeTimeoutMs);
    VLM_LOG(kVlmLogInfo, "DensityProbe: %s", run.output.toRawUTF8());
}
} // namespace vlm::app
