// The device relay under ThreadSanitizer: device threads call the editor's
// delegation while the message thread makes the page and then ends the
// editor.
#include "EditorFixture.h"
#include "HeadlessEditor.h"

#include "ExternalDevice/VlmDeviceManager.h"
#include "IpcTestPeer.h"
#include "RecordingDeviceContext.h"
#include "Webview/NativeHelpers.h"

#include <atomic>
#include <memory>
#include <thread>

// JUCE ends its timer thread through its own flags, which ThreadSanitizer
// does not see as a join: the timer thread's teardown is JUCE's, not ours.
extern "C" const char* __tsan_default_suppressions()
{
    // JUCE's debug-build leak counters are created on first use from
    // whichever thread comes first; the counter is statistics only.
    return "race:juce::Timer::TimerThread::~TimerThread\n"
           "race:juce::LeakedObjectDetector\n";
}

namespace device_relay_concurrency_test
{
// This program's own home: the processor logs into the product's folders,
// the editor opens its socket in the runtime folder.
class RelayEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        home = std::make_unique<ScopedTempHome>();
        ipc_test::useRuntimeFolderIn(*home);
        std::filesystem::create_directories(home->path() / "bundle");
        home->set(kBundlePathVariable, home->path() / "bundle");
    }
    void TearDown() override { home.reset(); }
    std::unique_ptr<ScopedTempHome> home;
};

[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new RelayEnvironment);

TEST(DeviceRelayConcurrency, DeviceThreadsRaceThePageAndTheEditorsEnd)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    VlmAudioProcessor processor;
    auto editor = editorOnRecordingPage(processor);
    const std::shared_ptr<VlmDeviceDelegation> delegation = VlmDeviceManager::GetDelegation();
    ASSERT_NE(delegation, nullptr);

    RecordingDeviceContext device;
    device.state = Connecting; // no event handler to make
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i)
            {
                delegation->OnNotifyUIEvent("Remote.PresetChanged", Json::Value(i));
                if (t == 0)
                    delegation->OnDisconnect(&device);
                else if (i % 10 == 0)
                    delegation->OnStateChanged(&device);
                delegation->GetDefaultPreset();
            }
            ++finished;
        });
    ASSERT_TRUE(pumpUntil([&] { return editor->webview() != nullptr; }));
    pumpMessages(std::chrono::milliseconds(50));
    editor.reset();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(VlmDeviceManager::GetDelegation(), nullptr);
}
} // namespace device_relay_concurrency_test
