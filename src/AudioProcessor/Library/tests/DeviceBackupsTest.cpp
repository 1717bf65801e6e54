/*
 * Checks how device presets are backed up, listed, restored and deleted, by calling PresetManager
 * and then reading the resulting files straight from disk. Two kinds of backup share one
 * warehouse.json per model: user backups taken from a device, and migration backups made from a
 * list of presets, whose entries also carry a serial number "sn" and session id "sid". Each list
 * entry's id names a folder beside the list, with one numbered subfolder per slot holding the
 * parts of that preset. The tests therefore compare three things: the return value, the list and
 * the folders.
 */
#include "Library/PresetManager.h"
#include "Library/RemotePresetWarehouse.h"

#include "ExternalDevice/DevicePresetIcon.h"
#include "Files/Identifiers.h"
#include "Files/SafeNames.h"
#include "Helper/MivoAmp2Helper.h"
#include "ProductFolderFixture.h"
#include "RecordingDeviceContext.h"
#include "VlmModel/Amp2Model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace device_backups_test
{
namespace fs = std::filesystem;

// gtest builds a new fixture object for each test, so manager and device carry no state from one
// test to the next.
class DeviceBackupsTest : public ProductFolderFixture
{
protected:
    static constexpr std::size_t kSlots = 3;

    PresetManager manager;
    // The model matches the default argument of warehouse() and list(), so those helpers look
    // where this device's backups land.
    RecordingDeviceContext device{1, static_cast<int>(kSlots), "T3"};

    void SetUp() override
    {
        // This override hides the base version, which gtest would otherwise have called, so it has
        // to be called here.
        ProductFolderFixture::SetUp();
        // Slots start as "Amp 0", "Amp 1" and "Amp 2"; they differ in display name, template id
        // and icon, while their data is the same.
        for (std::size_t k = 0; k < kSlots; ++k)
            device.UpdatePresetEntry(k, [k](Json::Value& entry) { entry = preset("Amp " + std::to_string(k)); });
    }

    // A device preset entry whose icon holds the bytes "icon" plus its name.
    static Json::Value preset(const std::string& name, bool withIcon = true)
    {
        Json::Value entry(Json::objectValue);
        entry["data"]["sigPath"]["blocks"]["items"] = Json::Value(Json::arrayValue);
        entry["meta"]["displayName"] = name;
        entry["meta"]["version"] = "2.0";
        entry["template"]["templateId"] = "t-" + name;
        if (withIcon)
        {
            // The bytes are plain text, not a real PNG, so a test can compare the decoded icon.png
            // with a string.
            const std::string bytes = "icon " + name;
            entry["icon"] = "data:image/png;base64," +
                            amp2_base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                               static_cast<unsigned>(bytes.size()));
        }
        return entry;
    }

    // The result depends on count alone, so a test can call this again to get the expected values
    // instead of keeping the first list.
    static std::vector<Json::Value> presets(std::size_t count)
    {
        std::vector<Json::Value> made;
        for (std::size_t k = 0; k < count; ++k)
            made.push_back(preset("Migrated " + std::to_string(k)));
        return made;
    }

    static fs::path warehouse(const std::string& model = "T3")
    {
        return MivoAmp2HelperInstance().folderOfRemotePresetWarehouse(model);
    }

    // Parses the file anew on each call and bypasses the manager. JsonCpp's stream operator throws
    // on malformed text, so a test that damages the list has to compare the raw text instead.
    static Json::Value list(const std::string& model = "T3")
    {
        Json::Value value;
        std::istringstream(read(warehouse(model) / "warehouse.json")) >> value;
        return value;
    }

    // The id of the only backup of the model.
    static std::string onlyBackup()
    {
        const Json::Value listed = list();
        // EXPECT rather than ASSERT, because gtest's fatal macros only compile in functions
        // returning void.
        EXPECT_EQ(listed.size(), 1u);
        return listed[0]["id"].asString();
    }

    // The list is returned by value, so a result kept by a test is a snapshot that later slot
    // updates don't alter.
    std::vector<Json::Value> entries() const { return device.GetPresetList(); }
};

TEST_F(DeviceBackupsTest, AUserBackupWritesEverySlotThenListsIt)
{
    // A preset without an icon doesn't fail the backup: the gap is logged and that slot simply
    // gets no icon.png.
    device.UpdatePresetEntry(2, [](Json::Value& entry) { entry = preset("No picture", false); });
    EXPECT_FALSE(fs::exists(warehouse()));
    ASSERT_TRUE(manager.backupRemotePresets(device, "Before gig"));
    EXPECT_TRUE(logged("BackupRemotePresetsHelper::operator(), cannot find icon data"));

    const Json::Value listed = list();
    ASSERT_EQ(listed.size(), 1u);
    // A user entry has exactly these members. The missing "sn" is what keeps it out of searches by
    // serial number.
    EXPECT_EQ(listed[0].getMemberNames(), (std::vector<std::string>{"created_at", "id", "name"}));
    EXPECT_EQ(listed[0]["name"], "Before gig");
    EXPECT_TRUE(vlm::files::isUpperCaseUuid(listed[0]["id"].asString()));
    EXPECT_EQ(manager.getAllBackupPresets(device), listed);

    const fs::path backup = warehouse() / listed[0]["id"].asString();
    Json::Value data;
    std::istringstream(read(backup / "1" / "data.json")) >> data;
    EXPECT_EQ(data, preset("Amp 1")["data"]);
    EXPECT_EQ(read(backup / "0" / "icon.png"), "icon Amp 0");
    EXPECT_TRUE(fs::exists(backup / "2" / "template.json"));
    EXPECT_FALSE(fs::exists(backup / "2" / "icon.png"));

    EXPECT_TRUE(manager.deleteBackupPresets(device, listed[0]["id"].asString()));
    // Deleting the last backup leaves an empty array in the list file; the file itself stays.
    EXPECT_EQ(list(), Json::Value(Json::arrayValue));
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_FALSE(manager.deleteBackupPresets(device, listed[0]["id"].asString()));
}

TEST_F(DeviceBackupsTest, NothingIsWrittenWithoutPresetsOrModel)
{
    RecordingDeviceContext empty{0, 0, "T3"};
    EXPECT_FALSE(manager.backupRemotePresets(empty, "none"));
    EXPECT_TRUE(logged("BackupRemotePresetsHelper::operator error, invalid argument"));
    // The presets are valid here; the empty model name alone makes the call return null.
    EXPECT_TRUE(manager.backupMigrationPresets(presets(2), "none", "", "SN1").isNull());
    EXPECT_FALSE(fs::exists(warehouse()));
    // With no list on disk the answer is an empty array, not null.
    EXPECT_EQ(manager.getAllBackupPresets(device), Json::Value(Json::arrayValue));
}

TEST_F(DeviceBackupsTest, ADamagedListIsNeitherOverwrittenNorSearched)
{
    ASSERT_TRUE(manager.backupRemotePresets(device, "first"));
    const std::string id = onlyBackup();
    // Cut-off JSON must count as an error, not as an empty list: a new backup would otherwise
    // write a fresh list and lose the entry of the first one.
    write(warehouse() / "warehouse.json", "[{\"id\": ");
    EXPECT_FALSE(manager.backupRemotePresets(device, "second"));
    EXPECT_TRUE(manager.backupMigrationPresets(presets(2), "second", "T3", "SN1").isNull());
    EXPECT_FALSE(manager.deleteBackupPresets(device, id));
    EXPECT_FALSE(manager.restoreBackupPresets(device, id));
    EXPECT_EQ(read(warehouse() / "warehouse.json"), "[{\"id\": ");
    EXPECT_TRUE(fs::exists(warehouse() / id));
    // The two items are warehouse.json and the first backup's folder, so the refused backups left
    // no folder behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(warehouse()), fs::directory_iterator()), 2);
}

TEST_F(DeviceBackupsTest, SessionIdsAreUniquePerSerialNumberOnly)
{
    const Json::Value first = manager.backupMigrationPresets(presets(2), "Backup 1", "T3", "SN1");
    const Json::Value second = manager.backupMigrationPresets(presets(2), "Backup 2", "T3", "SN1");
    ASSERT_TRUE(first.isObject() && second.isObject());
    EXPECT_EQ(first["sn"], "SN1");
    EXPECT_NE(first["sid"].asUInt(), 0u);
    EXPECT_NE(first["sid"], second["sid"]);
    EXPECT_EQ(list().size(), 2u);

    Json::Value mixed(Json::arrayValue);
    // SN1 owns 5 and 9, so the 7 of SN2 must not show up in its set.
    for (const auto& [sn, sid] : std::vector<std::pair<std::string, unsigned>>{{"SN1", 5}, {"SN2", 7}, {"SN1", 9}})
    {
        Json::Value element(Json::objectValue);
        element["sn"] = sn;
        element["sid"] = sid;
        mixed.append(element);
    }
    mixed.append(Json::Value(Json::objectValue)); // a user backup
    EXPECT_EQ(vlm::library::usedSessionIds(mixed, "SN1"), (std::set<std::uint32_t>{5, 9}));
    EXPECT_EQ(vlm::library::usedSessionIds(mixed, "SN3"), std::set<std::uint32_t>{});
}

TEST_F(DeviceBackupsTest, TheSessionIdSearchStepsByTwoAndNeverReachesZero)
{
    using vlm::library::FindFreeSessionId;
    struct Case
    {
        const char* name;
        std::set<std::uint32_t> used;
        std::uint32_t first;
        std::uint32_t expected;
    };
    // The search adds 2 to a taken id and wraps at 32 bits. 4294967293 and 4294967295 are taken,
    // so the next candidate is 1. From 4294967294 the step gives 0, which is replaced by 1; as 1
    // is taken, the result is 3.
    const Case cases[] = {
        {"free", {}, 17, 17},
        {"taken", {17, 19}, 17, 21},
        {"odd neighbour is no step", {17, 18}, 17, 19},
        {"over the top", {4294967293u, 4294967295u}, 4294967293u, 1},
        {"even over the top skips 0", {4294967294u, 1}, 4294967294u, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindFreeSessionId(c.used, c.first), c.expected) << c.name;

    // Holds the odd numbers 1 to 2047, which are exactly the first 1024 candidates when starting
    // at 1. The search gives up there although 2049 is free.
    std::set<std::uint32_t> crowded;
    for (std::uint32_t k = 0; k < 1024; ++k)
        crowded.insert(1 + 2 * k);
    try
    {
        FindFreeSessionId(crowded, 1);
        ADD_FAILURE() << "no error for 1024 used candidates";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "CreateSessionID error, unable to find valid session id");
    }
    // 2047 is the 1024th candidate, so this pins the limit from the other side: the last try still
    // counts.
    crowded.erase(2047);
    EXPECT_EQ(FindFreeSessionId(crowded, 1), 2047u);
}

TEST_F(DeviceBackupsTest, AMigrationBackupLoadsWholeOrNotAtAll)
{
    const Json::Value entry = manager.backupMigrationPresets(presets(2), "Backup 1", "T3", "SN1");
    const unsigned sid = entry["sid"].asUInt();
    // Model, serial number and session id must all match; the next two lines change one of them
    // each.
    EXPECT_TRUE(manager.hasMigrationBackupPreset("T3", "SN1", sid));
    EXPECT_FALSE(manager.hasMigrationBackupPreset("T3", "SN2", sid));
    EXPECT_FALSE(manager.hasMigrationBackupPreset("T3MN", "SN1", sid));

    const std::vector<Json::Value> loaded = manager.loadMigrationBackupPreset("T3", "SN1", 2, sid);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1]["data"], presets(2)[1]["data"]);
    EXPECT_EQ(loaded[1]["meta"]["displayName"], "Migrated 1");
    EXPECT_EQ(loaded[0]["template"], presets(2)[0]["template"]);
    // The presets were backed up with icons, but loading returns only data, meta and template.
    EXPECT_FALSE(loaded[0].isMember("icon"));

    EXPECT_TRUE(manager.loadMigrationBackupPreset("T3", "SN1", 2, sid + 1).empty());
    EXPECT_TRUE(manager.loadMigrationBackupPreset("T3", "SN2", 2, sid).empty());
    log.taken();
    // Slots 0 and 1 exist, yet asking for 4 returns nothing rather than a partial list. The log
    // names the first file that is missing, in slot 2.
    EXPECT_TRUE(manager.loadMigrationBackupPreset("T3", "SN1", 4, sid).empty());
    const std::string missing = (warehouse() / entry["id"].asString() / "2" / "data.json").string();
    EXPECT_TRUE(logged("LoadMigrationBackupPreset error, load data: " + missing + " failed"));

    write(warehouse() / entry["id"].asString() / "1" / "meta.json", "{broken");
    EXPECT_TRUE(manager.loadMigrationBackupPreset("T3", "SN1", 2, sid).empty());
    // The lookup still succeeds with a broken meta.json, so a true result doesn't promise that the
    // presets will load.
    EXPECT_TRUE(manager.hasMigrationBackupPreset("T3", "SN1", sid));
}

TEST_F(DeviceBackupsTest, DeletingADevicesBackupsKeepsEveryOtherBackup)
{
    ASSERT_TRUE(manager.backupRemotePresets(device, "user"));
    const std::string user = onlyBackup();
    const Json::Value mine1 = manager.backupMigrationPresets(presets(1), "m1", "T3", "SN1");
    const Json::Value other = manager.backupMigrationPresets(presets(1), "o", "T3", "SN2");
    const Json::Value mine2 = manager.backupMigrationPresets(presets(1), "m2", "T3", "SN1");
    // Same serial number but another model, so it sits in a separate warehouse and must survive
    // the deletion for T3.
    const Json::Value mini = manager.backupMigrationPresets(presets(1), "mini", "T3MN", "SN1");

    EXPECT_TRUE(manager.deletePerDeviceMigrationBackupPresets("T3", "SN1"));
    Json::Value ids(Json::arrayValue);
    for (const Json::Value& element : list())
        ids.append(element["id"]);
    ASSERT_EQ(ids.size(), 2u);
    // The survivors keep their order: the user entry, which has no serial number, then the one of
    // SN2.
    EXPECT_EQ(ids[0], user);
    EXPECT_EQ(ids[1], other["id"]);
    EXPECT_FALSE(fs::exists(warehouse() / mine1["id"].asString()));
    EXPECT_FALSE(fs::exists(warehouse() / mine2["id"].asString()));
    EXPECT_TRUE(fs::exists(warehouse() / user));
    EXPECT_TRUE(fs::exists(warehouse("T3MN") / mini["id"].asString()));
    EXPECT_EQ(list("T3MN").size(), 1u);

    // Nothing is left for SN1, and a call that deletes nothing returns false.
    EXPECT_FALSE(manager.deletePerDeviceMigrationBackupPresets("T3", "SN1"));
    EXPECT_TRUE(manager.deleteMigrationBackupPresets("T3", other["id"].asString()));
    EXPECT_FALSE(manager.deletePerDeviceMigrationBackupPresets("T9", "SN1"));
}

TEST_F(DeviceBackupsTest, IdsThatAreNoBackupIdsNameNoFolder)
{
    ASSERT_TRUE(manager.backupRemotePresets(device, "user"));
    const std::string id = onlyBackup();
    // A list entry that names a folder outside its own.
    write(warehouse().parent_path() / "x" / "keep.txt", "keep");
    Json::Value listed = list();
    Json::Value planted(Json::objectValue);
    // Joined to the warehouse path, this id would lead to the sibling folder x created above.
    planted["id"] = "../x";
    planted["sn"] = "SN1";
    listed.append(planted);
    write(warehouse() / "warehouse.json", listed.toStyledString());

    EXPECT_FALSE(manager.deleteBackupPresets(device, "../x"));
    EXPECT_FALSE(manager.deleteMigrationBackupPresets("T3", "../x"));
    EXPECT_FALSE(manager.restoreBackupPresets(device, "../x"));
    // Starts with a real id, but the path would resolve to the warehouse folder itself and take
    // all backups with it.
    EXPECT_FALSE(manager.deleteBackupPresets(device, id + "/.."));
    EXPECT_EQ(list().size(), 2u);

    // Here the id comes from the list and not from the caller, so it needs the same check. The
    // call still returns true; the refused folder only shows up in the log.
    EXPECT_TRUE(manager.deletePerDeviceMigrationBackupPresets("T3", "SN1"));
    EXPECT_TRUE(logged("delete folder failed"));
    EXPECT_EQ(read(warehouse().parent_path() / "x" / "keep.txt"), "keep");
    EXPECT_TRUE(fs::exists(warehouse() / id));
}

TEST_F(DeviceBackupsTest, RestoreFillsEverySlotWithSavedOrDrawnIcons)
{
    // Slot 1 has no icon, so restoring has to draw one, and it gets a cabinet block so that its
    // data differs from the other slots.
    device.UpdatePresetEntry(1, [](Json::Value& entry) {
        entry = preset("Drawn", false);
        Json::Value cabinet(Json::objectValue);
        cabinet["id"] = "mivo.cab2";
        cabinet["params"][0]["id"] = 0;
        cabinet["params"][0]["value"] = 0.2;
        entry["data"]["sigPath"]["blocks"]["items"].append(cabinet);
    });
    ASSERT_TRUE(manager.backupRemotePresets(device, "user"));
    const std::string id = onlyBackup();
    const std::vector<Json::Value> before = entries();
    // Overwrites all slots first, so that a match afterwards can only come from the backup.
    for (std::size_t k = 0; k < kSlots; ++k)
        device.UpdatePresetEntry(k, [](Json::Value& entry) { entry = preset("Changed"); });

    ASSERT_TRUE(manager.restoreBackupPresets(device, id));
    const std::vector<Json::Value> after = entries();
    // Icons are left out of this loop because they may come back in a different form; they are
    // checked separately below.
    for (std::size_t k = 0; k < kSlots; ++k)
    {
        EXPECT_EQ(after[k]["data"], before[k]["data"]) << k;
        EXPECT_EQ(after[k]["meta"], before[k]["meta"]) << k;
        EXPECT_EQ(after[k]["template"], before[k]["template"]) << k;
    }
    // A saved picture comes back as the stream encoder writes it.
    EXPECT_EQ(after[0]["icon"], "data:image/png;base64,aWNvbiBBbXAgMA==\n");
    EXPECT_EQ(after[1]["icon"], MakeDevicePresetIcon(before[1]["data"], before[1]["meta"], before[1]["template"]));
    EXPECT_EQ(GetCabType(after[1]["data"]).value, 200);
}

TEST_F(DeviceBackupsTest, ADamagedOrUnknownBackupLeavesTheDeviceListUntouched)
{
    ASSERT_TRUE(manager.backupRemotePresets(device, "user"));
    const std::string id = onlyBackup();
    for (std::size_t k = 0; k < kSlots; ++k)
        device.UpdatePresetEntry(k, [](Json::Value& entry) { entry = preset("Current"); });
    const std::vector<Json::Value> current = entries();

    // A well-formed id that is not in the list, unlike the malformed ones tested above.
    EXPECT_FALSE(manager.restoreBackupPresets(device, vlm::files::newUpperCaseUuid()));
    // The damage is in the last slot: a restore that wrote each slot as it read it would already
    // have replaced slots 0 and 1 before failing.
    write(warehouse() / id / "2" / "data.json", "{\"sigPath\": ");
    EXPECT_FALSE(manager.restoreBackupPresets(device, id));
    fs::remove(warehouse() / id / "2" / "data.json");
    EXPECT_FALSE(manager.restoreBackupPresets(device, id));
    EXPECT_EQ(entries(), current);

    // The backup folder is still there, but without its list entry it can't be restored.
    fs::remove(warehouse() / "warehouse.json");
    EXPECT_FALSE(manager.restoreBackupPresets(device, id));
    EXPECT_EQ(entries(), current);
}

TEST_F(DeviceBackupsTest, BackupsFromSeveralThreadsAreAllListed)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 5;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Taking t modulo 2 makes two threads share each serial number, so they compete for
            // session ids as well as for the list. t is captured by value because the loop changes
            // it while the threads run.
            for (int i = 0; i < kEach; ++i)
                manager.backupMigrationPresets(presets(1), "b", "T3", "SN" + std::to_string(t % 2));
        });
    for (std::thread& thread : threads)
        thread.join();
    const Json::Value listed = list();
    // All 4 * 5 = 20 entries must be there. If two backups read the same list and each wrote it
    // back with only its own addition, one entry would be lost.
    ASSERT_EQ(listed.size(), static_cast<unsigned>(kThreads * kEach));
    for (const Json::Value& element : listed)
        EXPECT_TRUE(fs::exists(warehouse() / element["id"].asString() / "0" / "data.json"));
}
} // namespace device_backups_test
