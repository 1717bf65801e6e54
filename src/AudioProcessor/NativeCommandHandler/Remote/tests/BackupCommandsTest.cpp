/*
 * Runs the backup commands against a simulated head: making, listing, restoring and deleting a
 * backup, and refusing what cannot be restored. `RemoteBackups` makes one backup during set-up and
 * keeps its id, which the tests pass back through `withId`. Restores finish on a worker, so the
 * tests compare the device's slot bytes and the page's progress scripts after
 * `scriptsAfterWorkers`. `HoldingPage` stops that worker inside a progress notice, so that a
 * second restore can be tried while the first is surely unfinished.
 */
#include "OlderAmpSlots.h"
#include "RemoteFixture.h"

#include "Helper/MivoAmp2Helper.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

TEST_F(RemoteFixture, BackupCommandsWithoutDeviceAnswerDefaults)
{
    Json::Value params(Json::objectValue);
    params["name"] = "gig";
    params["id"] = "x";
    EXPECT_EQ(remote("GetAllBackupPresets"), Json::Value(Json::arrayValue));
    EXPECT_EQ(remote("BackupAllPresets", params), false);
    EXPECT_EQ(remote("DeleteBackupPresets", params), false);
    EXPECT_EQ(remote("RestoreBackupPresets", params), false);
    EXPECT_TRUE(scriptsAfterWorkers().empty());
}

// A head whose slots hold amps of an older document version, and a backup of them.
struct RemoteBackups : RemoteFixture
{
    // The order matters: the slots must be filled before the backup is taken, and the id can only
    // be learned from the list.
    void SetUp() override
    {
        RemoteFixture::SetUp();
        fillWithOlderAmps(*head.context);
        Json::Value name(Json::objectValue);
        name["name"] = "Before gig";
        ASSERT_EQ(remote("BackupAllPresets", name), true);
        const Json::Value listed = remote("GetAllBackupPresets");
        // Exactly one entry is expected, so a backup left behind by an earlier test would fail
        // here. `TearDown` removes the folder for that reason.
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0]["name"], "Before gig");
        id = listed[0]["id"].asString();
    }
    void TearDown() override
    {
        RemoteFixture::TearDown();
        // `head` is a member, destroyed only after `TearDown`, so its model name can still be
        // asked for when the folder path is built.
        fs::remove_all(warehouse());
    }
    fs::path warehouse() const
    {
        return MivoAmp2HelperInstance().folderOfRemotePresetWarehouse(head.context->GetDeviceModelName());
    }
    using Slots = std::map<int, std::vector<uint8_t>>;
    Slots deviceSlots()
    {
        return head.link->device.WithState([](SimulatedDeviceState& state) { return state.presets; });
    }
    // How many slots hold other bytes than `before`.
    int slotsChangedSince(const Slots& before)
    {
        int changed = 0;
        // The count test has to come before `at`, which throws for a slot that `before` does not
        // have. A new slot counts as changed; one that has vanished is not counted.
        for (const auto& [slot, bytes] : deviceSlots())
            changed += before.count(slot) == 0 || before.at(slot) != bytes ? 1 : 0;
        return changed;
    }
    Json::Value withId() const
    {
        Json::Value params(Json::objectValue);
        params["id"] = id;
        return params;
    }

    SimulatedHead head;
    std::string id;
};

TEST_F(RemoteBackups, ARestoreUploadsEverySlotAndReportsProgress)
{
    const Slots before = deviceSlots();
    EXPECT_EQ(remote("RestoreBackupPresets", withId()), true);
    const auto progress = scriptsAfterWorkers();
    ASSERT_FALSE(progress.empty());
    // The last notice must be 100 exactly; the loop below only asks that the values never fall, so
    // repeated values are allowed.
    EXPECT_EQ(progress.back(), R"(Native.onNativeNotify("Remote.RestorePresetsProgress",100))");
    const std::string prefix = R"(Native.onNativeNotify("Remote.RestorePresetsProgress",)";
    int last = 0;
    for (const std::string& script : progress)
    {
        ASSERT_EQ(script.rfind(prefix, 0), 0u) << script;
        // What follows the prefix is a number and the closing bracket, such as "100)"; `stoi`
        // stops at the bracket.
        const int value = std::stoi(script.substr(prefix.size()));
        EXPECT_GE(value, last);
        last = value;
    }
    // This works because the slots held older documents: what the restore writes differs from
    // those bytes, so a slot it skipped would still compare equal.
    EXPECT_EQ(slotsChangedSince(before), 25);
    EXPECT_TRUE(editor->deviceEventsEnabled.load());
}

// A page that keeps a restore's progress notices waiting until released:
// the restore's worker stops there, between two slot uploads.
class HoldingPage : public RecordingWebview
{
public:
    // Runs on the restore's worker. The lock is given up before the base class records the script,
    // so a notice is recorded only after its release.
    std::string evaluateScript(const std::string& script) override
    {
        if (script.find("Remote.RestorePresetsProgress") != std::string::npos)
        {
            std::unique_lock<std::mutex> scope(gate);
            held = true;
            changed.notify_all();
            // `released` is never set back, so one release lets this notice and all later ones
            // through. Both sides share one condition variable, so each wait checks its own flag.
            changed.wait(scope, [this] { return released; });
        }
        return RecordingWebview::evaluateScript(script);
    }
    bool waitUntilHeld()
    {
        std::unique_lock<std::mutex> scope(gate);
        // The time limit turns a restore that never reports into a failed test instead of a hang.
        // `held` stays true, so a notice that came before this call is not missed.
        return changed.wait_for(scope, std::chrono::seconds(60), [this] { return held; });
    }
    void release()
    {
        std::lock_guard<std::mutex> scope(gate);
        released = true;
        changed.notify_all();
    }

private:
    std::mutex gate;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
};

TEST_F(RemoteBackups, ASecondRestoreIsRefusedWhileOneUploads)
{
    const Slots before = deviceSlots();
    // The fixture's editor goes first and a new one is built whose page factory makes a
    // `HoldingPage`. That factory is what makes the cast below valid, and `page` is then pointed
    // at the new page.
    editor.reset();
    EditorServices made = services();
    made.makeWebview = [] { return std::make_unique<HoldingPage>(); };
    editor = std::make_unique<VlmAudioEditor>(processor, made);
    ASSERT_TRUE(pumpUntil([&] { return editor->webview() != nullptr; }));
    auto* holding = static_cast<HoldingPage*>(editor->webview());
    page = holding;
    // Whatever fails below, the worker is let go before the editor joins it.
    struct Release
    {
        HoldingPage& page;
        // Runs on every way out of the test body, also when an ASSERT returns early. After a
        // normal release the second call changes nothing.
        ~Release() { page.release(); }
    } letGo{*holding};

    EXPECT_EQ(remote("RestoreBackupPresets", withId()), true);
    ASSERT_TRUE(holding->waitUntilHeld());
    // The first restore is known to be stopped in a notice here, so the refusal does not depend on
    // timing. Device events must stay off afterwards: a refused restore may not switch them on
    // under the running one.
    EXPECT_EQ(remote("RestoreBackupPresets", withId()), false);
    EXPECT_FALSE(editor->deviceEventsEnabled.load());
    holding->release();
    // One restore's progress: a value after each of the 25 slots, then the closing 100.
    const auto progress = scriptsAfterWorkers();
    ASSERT_EQ(progress.size(), 26u);
    EXPECT_EQ(progress.back(), R"(Native.onNativeNotify("Remote.RestorePresetsProgress",100))");
    EXPECT_TRUE(editor->deviceEventsEnabled.load());
    EXPECT_EQ(slotsChangedSince(before), 25);
}

TEST_F(RemoteBackups, ABackupMissingASlotFileRestoresNothing)
{
    // Each slot has its own numbered folder below the backup's id. One missing file out of 25
    // slots must make the command answer false at once, before any slot is uploaded.
    fs::remove(warehouse() / id / "3" / "meta.json");
    // Set to true beforehand so that a refused restore which left device events off would show.
    editor->deviceEventsEnabled = true;
    EXPECT_EQ(remote("RestoreBackupPresets", withId()), false);
    EXPECT_TRUE(editor->deviceEventsEnabled.load());
    EXPECT_TRUE(scriptsAfterWorkers().empty());
}

TEST_F(RemoteBackups, DeletingRemovesItFromTheList)
{
    Json::Value other(Json::objectValue);
    other["id"] = "not-a-backup";
    // An unknown id is refused and must leave the real backup in place, which the next deletion
    // proves.
    EXPECT_EQ(remote("DeleteBackupPresets", other), false);
    EXPECT_EQ(remote("DeleteBackupPresets", withId()), true);
    EXPECT_EQ(remote("GetAllBackupPresets").size(), 0u);
    EXPECT_EQ(remote("RestoreBackupPresets", withId()), false);
}
} // namespace
