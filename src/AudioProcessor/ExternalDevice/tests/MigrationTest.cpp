/*
 * Runs whole preset migrations against a fake device and checks the order of events, the notices
 * sent and the state left behind. The factory creates a policy from the device's state and a
 * delegator; the policy reads or restores the presets, converts them and writes them back. The
 * fake model and the recording delegation share one log, so reads, backups, uploads and version
 * changes can be compared as a single sequence. The cases cover an up-to-date device, a fresh run,
 * a recovery, and failures at several points.
 */
#include "ExternalDevice/ConcretePresetMigrateDelegator.h"
#include "ExternalDevice/DevicePresetMigrator.h"
#include "RecordingDelegation.h"
#include "VlmModel/Amp2BlockMigrator/PresetMigrator.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace migration_test
{
// The tests expect kStart followed by either kEnd or kFailed, and no notice at all when there was
// nothing to migrate.
const std::string kStart = "Remote.PresetMigrationStart";
const std::string kEnd = "Remote.PresetMigrationEnd";
const std::string kFailed = "Remote.PresetMigrationFailed";

// An amp-document migrator whose rules change nothing, or one whose rule threw.
class StubAmpMigrator : public MivoAmp2::PresetMigrator
{
public:
    explicit StubAmpMigrator(bool throws) : throws(throws) {}
    Json::Value Migrate(const std::string&, const Json::Value&) const override { return Json::Value(); }
    Json::Value MigrateAndReturnNullIfExcept(const std::string&, const Json::Value& document) const override
    {
        // Null stands for a rule that threw; otherwise the document comes back unchanged.
        return throws ? Json::Value() : document;
    }

private:
    bool throws;
};

std::vector<std::string> uploadsOf(const std::vector<std::string>& events)
{
    std::vector<std::string> uploads;
    // Keeps the log order. The search can match only at position 0, so only events that start with
    // "upload" are taken.
    std::copy_if(events.begin(), events.end(), std::back_inserter(uploads),
                 [](const std::string& e) { return e.rfind("upload", 0) == 0; });
    return uploads;
}

bool contains(const std::vector<std::string>& events, const std::string& event)
{
    return std::find(events.begin(), events.end(), event) != events.end();
}

class Migration : public ::testing::Test
{
protected:
    // Runs the policy the factory picks; the delegator goes with it, as in
    // the connect sequence.
    bool migrate(bool throwingAmpMigrator = false, vlmhw::PresetSlotReader reader = {})
    {
        // Hands over a way to make the amp migrator rather than the object itself; the flag is
        // captured by value, so the function does not depend on this call's arguments.
        auto delegator = std::make_unique<ConcretePresetMigrateDelegator>(
            [throwingAmpMigrator] { return std::make_unique<StubAmpMigrator>(throwingAmpMigrator); });
        // When a test passes no reader, the slots are read by downloading them from the model.
        auto policy = vlmhw::DevicePresetMigratorFactory().Create(model, std::move(delegator), std::move(reader));
        // A factory that gives no policy counts as a migration that did not succeed.
        return policy != nullptr && policy->Migrate();
    }

    // The log is declared first because the model and the delegation are given it by reference; it
    // is built before them and destroyed after them.
    EventLog log;
    FakeDeviceModel model{vlmhw::kDeviceTypeHead, log};
    ScopedDelegation delegation{log};
};

TEST_F(Migration, AVersionThatIsNotOlderIsOnlyCleanedUp)
{
    // The current version is 1, so this covers an equal and a newer device. The leftover session
    // id 5 must be cleared, and that is the only event allowed.
    for (uint32_t onDevice : {1u, 2u})
    {
        model.migrateVersion = onDevice;
        model.sessionId = 5;
        EXPECT_TRUE(migrate());
        EXPECT_EQ(log.taken(), std::vector<std::string>{"session id 0"}) << onDevice;
        EXPECT_EQ(model.sessionId, 0u);
    }
    EXPECT_TRUE(delegation->Notices().empty());
}

TEST_F(Migration, AFreshMigrationBacksUpBeforeChangingTheDevice)
{
    // Version 0 is older than the current 1, and the session id is still 0, so this is a first run
    // and not a recovery.
    model.migrateVersion = 0;
    ASSERT_TRUE(migrate());
    const std::vector<std::string> events = log.taken();
    std::vector<std::string> expected;
    for (int type = 0; type < 5; ++type)
        for (int index = 0; index < 5; ++index)
            expected.push_back("download " + std::to_string(type) + "," + std::to_string(index));
    // The backup follows all 25 reads, and its id is stored on the device before the first upload.
    // If the run breaks off during the uploads, the next one can find the backup by that id.
    expected.push_back("backup 25");
    expected.push_back("session id 7");
    for (int type = 0; type < 5; ++type)
        for (int index = 0; index < 5; ++index)
            expected.push_back("upload " + std::to_string(type) + "," + std::to_string(index));
    // The version is raised only after the last upload, so an interrupted device still counts as
    // old. The id is cleared and the backups are deleted last, when they are no longer needed.
    expected.insert(expected.end(), {"version", "session id 0", "delete device backups"});
    EXPECT_EQ(events, expected);
    EXPECT_EQ(delegation->Notices(), (std::vector<std::string>{kStart, kEnd}));
    EXPECT_EQ(model.migrateVersion, 1u);
    EXPECT_EQ(model.sessionId, 0u);
    // The documents went through the conversion: their meta says "2.0".
    const Json::Value written = JsonTextConverter().GetMetaJson(model.presets[7]);
    EXPECT_EQ(written["version"], "2.0");
    EXPECT_EQ(written["displayName"], "slot 7");
}

TEST_F(Migration, FailuresStopBeforeTheDeviceIsWritten)
{
    struct Case
    {
        const char* name;
        std::function<void(FakeDeviceModel&, RecordingDelegation&)> arrange;
        bool throwingAmpMigrator;
        // Tells whether a backup was attempted, not whether it worked: the case with backupWorks
        // set to false still expects one.
        bool backedUp;
    };
    // The first case shows that conversion comes after the backup but before any upload. The last
    // two set session id 9 with a matching backup, so they take the recovery path: one backup
    // loads nothing, the other has 24 presets for 25 slots.
    const Case cases[] = {
        {"a throwing amp migrator", [](FakeDeviceModel&, RecordingDelegation&) {}, true, true},
        {"a slot without preset", [](FakeDeviceModel& m, RecordingDelegation&) { m.presets.erase(12); }, false, false},
        {"a backup without record", [](FakeDeviceModel&, RecordingDelegation& d) { d.backupWorks = false; }, false,
         true},
        {"a backup that exists but does not load",
         [](FakeDeviceModel& m, RecordingDelegation& d) {
             m.sessionId = 9;
             d.backupsHere = {9};
         },
         false, false},
        {"a backup shorter than the device",
         [](FakeDeviceModel& m, RecordingDelegation& d) {
             m.sessionId = 9;
             d.backupsHere = {9};
             d.loadedBackup.assign(24, JsonTextConverter::Document("short"));
         },
         false, false},
    };
    for (const Case& c : cases)
    {
        // Each case gets its own delegation and device, so that notices, erased slots or a session
        // id do not carry over to the next one.
        ScopedDelegation own(log);
        FakeDeviceModel device(vlmhw::kDeviceTypeHead, log);
        device.migrateVersion = 0;
        c.arrange(device, *own.delegation);
        auto delegator = std::make_unique<ConcretePresetMigrateDelegator>(
            [&c] { return std::make_unique<StubAmpMigrator>(c.throwingAmpMigrator); });
        {
            // The inner block destroys the policy, and the delegator moved into it, before the log
            // is read.
            auto policy = vlmhw::DevicePresetMigratorFactory().Create(device, std::move(delegator));
            ASSERT_NE(policy, nullptr) << c.name;
            EXPECT_FALSE(policy->Migrate()) << c.name;
        }
        const std::vector<std::string> events = log.taken();
        // After a failure the device must keep its presets and its old version, so that a later
        // run still sees a device to migrate.
        EXPECT_TRUE(uploadsOf(events).empty()) << c.name;
        EXPECT_FALSE(contains(events, "version")) << c.name;
        EXPECT_EQ(contains(events, "backup 25"), c.backedUp) << c.name;
        EXPECT_EQ(own->Notices(), (std::vector<std::string>{kStart, kFailed})) << c.name;
    }
}

TEST_F(Migration, ARecoveryUploadsTheBackupWithoutReadingTheDevice)
{
    model.migrateVersion = 0;
    // A stored id that matches a backup on this computer marks a migration that was interrupted.
    model.sessionId = 9;
    delegation->backupsHere = {9};
    delegation->loadedBackup.assign(25, JsonTextConverter::Document("from backup"));
    ASSERT_TRUE(migrate());
    const std::vector<std::string> events = log.taken();
    EXPECT_EQ(events.front(), "load backup 9");
    EXPECT_EQ(uploadsOf(events).size(), 25u);
    // The device must not be read here: an interrupted run may have left some slots already
    // converted, so the backup is the source for all 25.
    EXPECT_EQ(
        std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("download", 0) == 0; }),
        0);
    EXPECT_EQ(JsonTextConverter().GetMetaJson(model.presets[3])["displayName"], "from backup");
    EXPECT_EQ(delegation->Notices(), (std::vector<std::string>{kStart, kEnd}));
}

TEST_F(Migration, ARecoveryWithoutABackupHereStartsAfresh)
{
    model.migrateVersion = 0;
    model.sessionId = 9; // written by another computer
    ASSERT_TRUE(migrate());
    const std::vector<std::string> events = log.taken();
    // Id 9 is not among the backups here, so nothing is loaded; a new backup is made and its id 7
    // replaces 9 on the device.
    EXPECT_FALSE(contains(events, "load backup 9"));
    EXPECT_TRUE(contains(events, "backup 25"));
    EXPECT_TRUE(contains(events, "session id 7"));
    EXPECT_EQ(uploadsOf(events).size(), 25u);
    EXPECT_EQ(model.sessionId, 0u);
    EXPECT_EQ(delegation->Notices(), (std::vector<std::string>{kStart, kEnd}));
}

TEST_F(Migration, ASlotTheReaderRefusesFailsBeforeAnyBackup)
{
    model.migrateVersion = 0;
    // Refuses one slot, type 2 with index 4, by returning null, and reads the others from the
    // model as usual.
    const bool migrated = migrate(false, [this](int type, int index) {
        return type == 2 && index == 4 ? Json::Value() : vlmhw::ReadPresetSlot(model, type, index);
    });
    EXPECT_FALSE(migrated);
    const std::vector<std::string> events = log.taken();
    // One unreadable slot must end the run before the backup, or an incomplete backup could later
    // be used for a recovery.
    EXPECT_FALSE(contains(events, "backup 25"));
    EXPECT_TRUE(uploadsOf(events).empty());
}

TEST_F(Migration, ASilentDeviceThrowsAndWithoutDelegatorThereIsNoPolicy)
{
    model.answers = false;
    // The fake's version and session queries throw when it is silent. The error has to reach the
    // caller rather than become a plain false, which would look like a failed migration.
    EXPECT_THROW(migrate(), std::runtime_error);
    // The model is still silent here, yet Create gives null instead of throwing.
    EXPECT_EQ(vlmhw::DevicePresetMigratorFactory().Create(model, nullptr), nullptr);
}

TEST(MigrationNotices, StartNeedsADelegation)
{
    // This test does not use the fixture, so no ScopedDelegation is in place to receive the
    // notice.
    ConcretePresetMigrateDelegator delegator;
    EXPECT_THROW(delegator.NotifyStart(), std::logic_error);
}
} // namespace migration_test
