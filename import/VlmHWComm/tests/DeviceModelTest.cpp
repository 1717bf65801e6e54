/*
 * Runs device models against simulated devices, from the choice of model by serial number to
 * presets, custom program changes and unsolicited messages. A ModelRig starts a simulated device,
 * passes its link to the factory and keeps the resulting model, so calls go in through the model
 * while the tests set or inspect the device's state on the other side. Head and mini appear side
 * by side because they number their slots differently: the head has five models per type, the mini
 * eight. Bulk upload and the serial table are tested without a device.
 */
#include "Eventually.h"
#include "SimulatedDeviceLink.h"
#include "models/BulkPresetUpload.h"
#include "models/DeviceModelFactory.h"
#include "models/DeviceModels.h"
#include "models/DeviceTypePredicator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <thread>
#include <stdexcept>

namespace device_model_test
{
using vlmhw::DeviceLinkPtr;
using vlmhw::DeviceModel;

// A simulated device and the model the factory builds on its link. The
// model goes before the simulated ports.
struct ModelRig
{
    // The link is released from the rig into the pointer given to the factory, so rig.link is
    // empty afterwards and tests reach the device through rig.device. The model may be null when
    // the factory does not support the serial.
    explicit ModelRig(SimulatedDeviceConfig config, DeviceTimings timings = SimulatedDeviceLink::ShortTimings())
        : rig(config, timings)
    {
        DeviceLinkPtr link(rig.link.release());
        model = vlmhw::DeviceModelFactory::Create(link);
    }
    ~ModelRig() { model.reset(); }

    // Declared before the model so that it is also destroyed after it.
    SimulatedDeviceLink rig;
    std::unique_ptr<DeviceModel> model;
};

// Works on a copy, so the rest of the configuration stays as the caller made it.
SimulatedDeviceConfig withSerial(SimulatedDeviceConfig config, const std::string& serial)
{
    config.serial = serial;
    return config;
}

TEST(DeviceModels, TheFactoryTellsTheKindFromTheSerial)
{
    ModelRig head(withSerial(SimulatedDeviceConfig::Head(), "KV47HEAD0001"));
    ASSERT_NE(head.model, nullptr);
    EXPECT_EQ(head.model->GetDeviceType(), vlmhw::kDeviceTypeHead);
    EXPECT_EQ(head.model->GetDeviceSpecName(), "MIVO HEAD");
    EXPECT_EQ(head.model->GetDeviceModelName(), "T3");
    EXPECT_EQ(head.model->GetPresetSlotCount(), 25);
    EXPECT_EQ(head.model->GetPreviewSlotIndex(), 127);
    EXPECT_TRUE(head.model->IsCabSimAvalible());
    EXPECT_NE(head.model->GetBinaryPresetConverter(), nullptr);
    EXPECT_FALSE(head.model->IsBootloaderMode());

    ModelRig mini(withSerial(SimulatedDeviceConfig::Mini(), "KW69BASS0001"));
    ASSERT_NE(mini.model, nullptr);
    EXPECT_EQ(mini.model->GetDeviceType(), vlmhw::kDeviceTypeMini);
    EXPECT_EQ(mini.model->GetDeviceSpecName(), "MIVO Mini Bass");
    EXPECT_EQ(mini.model->GetDeviceModelName(), "T3MN");
    EXPECT_EQ(mini.model->GetPresetSlotCount(), 16);
    EXPECT_EQ(mini.model->GetPreviewSlotIndex(), 16);

    // The predicate knows this serial prefix and gives it type 8, but the factory builds no model
    // for it and returns null.
    ModelRig pedal(withSerial(SimulatedDeviceConfig::Head(), "ZQBR00000001"));
    EXPECT_EQ(pedal.model, nullptr);
}

TEST(DeviceModels, ABootloaderWithoutSerialGetsTheBootloaderModel)
{
    SimulatedDeviceConfig config = SimulatedDeviceConfig::Head();
    config.startInBootloader = true;
    // No serial can be read from a device that stays silent, so the factory has to recognise the
    // bootloader in another way.
    ModelRig boot(config, SimulatedDeviceLink::SilentTimings()); // it answers no frame
    ASSERT_NE(boot.model, nullptr);
    EXPECT_EQ(boot.model->GetDeviceType(), vlmhw::kDeviceTypeBootloader);
    EXPECT_EQ(boot.model->GetDeviceSpecName(), "BOOTLOADER");
    EXPECT_TRUE(boot.model->IsBootloaderMode());
    EXPECT_EQ(std::vector<uint8_t>(boot.model->GetMidiVersion(), boot.model->GetMidiVersion() + 4),
              (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(boot.model->GetBinaryPresetConverter(), nullptr);
    EXPECT_EQ(boot.model->GetPresetSlotCount(), 0);
    EXPECT_FALSE(boot.model->SwitchPreset(0, 0));
    // The starting value 7 shows that a refused migration check leaves the output alone.
    uint32_t current = 7, onDevice = 7;
    EXPECT_FALSE(boot.model->IsPresetNeedMigrate(current, onDevice));
    EXPECT_EQ(current, 7u);
    EXPECT_FALSE(boot.model->UploadAllPresets({}, {}));
}

TEST(DeviceModels, TypePredicatorTable)
{
    // The type depends on the first four characters alone: anything may follow them, but a prefix
    // that starts later, is too short or is empty gives 0.
    const vlmhw::DeviceTypePredicator predicate;
    const std::pair<const char*, int> cases[] = {
        {"KV47123", 2}, {"KV41", 2}, {"KV58x", 2}, {"KV52", 2}, {"KW63", 3}, {"KW69abc", 3}, {"ZQAL", 4},
        {"ZQBL", 5},    {"ZQCL", 6}, {"ZQAR", 7},  {"ZQBR9", 8}, {"ZQCR", 9}, {"xKV47", 0},  {"KV4", 0},
        {"", 0}};
    for (const auto& [serial, type] : cases)
        EXPECT_EQ(predicate(serial), type) << serial;
}

TEST(DeviceModels, SlotIndicesAndTheCurrentSlot)
{
    ModelRig head(SimulatedDeviceConfig::Head());
    ModelRig mini(SimulatedDeviceConfig::Mini());
    // The index is type times models per type plus model: 4 * 5 + 4 = 24 on the head and 1 * 8 + 7
    // = 15 on the mini, the last slot of each.
    EXPECT_EQ(head.model->ToSlotIndex(4, 4), 24);
    EXPECT_EQ(mini.model->ToSlotIndex(7, 1), 15);

    // The mini replies 00 0B, the head 02 03.
    mini.rig.device.WithState([](SimulatedDeviceState& s) { s.currentSlot = 11; });
    // Slot 13 on the head is 2 * 5 + 3, so model 3 and type 2; slot 11 on the mini is 1 * 8 + 3,
    // so model 3 and type 1.
    head.rig.device.WithState([](SimulatedDeviceState& s) { s.currentSlot = 13; });
    int model = -1, type = -1;
    ASSERT_TRUE(mini.model->GetCurrentPresetSlot(model, type));
    EXPECT_EQ(std::make_pair(model, type), std::make_pair(3, 1));
    ASSERT_TRUE(head.model->GetCurrentPresetSlot(model, type));
    EXPECT_EQ(std::make_pair(model, type), std::make_pair(3, 2));
}

// The model turns type and model into one slot number on the way out and splits it again on the
// way back, so callers never see the flat form.
TEST(DeviceModels, TheMiniStoresCustomProgramChangesAsFlatSlots)
{
    ModelRig mini(SimulatedDeviceConfig::Mini());
    CustomPCData entry;
    entry.group = 0;
    entry.preset_number = 5;
    entry.model = 2;
    entry.type = 1;
    ASSERT_TRUE(mini.model->UpdateCustomPC({entry}));
    const auto stored = mini.rig.device.WithState([](SimulatedDeviceState& s) { return s.customPC; });
    ASSERT_EQ(stored.size(), 1u);
    int32_t type = -1, model = -1;
    // In the stored ten-byte entry the type starts at offset 2 and the model at offset 6. Copying
    // avoids reading a 32-bit number from an unaligned address.
    std::memcpy(&type, stored[0].data() + 2, 4);
    std::memcpy(&model, stored[0].data() + 6, 4);
    // Type 1 and model 2 become 1 * 8 + 2 = 10 in the model field, with the type field set to
    // zero.
    EXPECT_EQ(model, 10);
    EXPECT_EQ(type, 0);

    std::vector<CustomPCData> back;
    ASSERT_TRUE(mini.model->DownloadCustomPC(back));
    ASSERT_EQ(back.size(), 1u);
    // Copied out: the record is packed, its fields unaligned.
    const int32_t backModel = back[0].model;
    const int32_t backType = back[0].type;
    EXPECT_EQ(backModel, 2);
    EXPECT_EQ(backType, 1);

    uint8_t preset = 0;
    // With an empty list there is no custom entry to find, and the mini answers with the slot
    // number itself, again 10.
    EXPECT_TRUE(mini.model->TranslateTypeModelToCustomPC(0, 1, 2, {}, preset));
    EXPECT_EQ(preset, 10);
}

TEST(DeviceModels, PresetsTravelToTheirSlots)
{
    ModelRig head(SimulatedDeviceConfig::Head());
    ModelRig mini(SimulatedDeviceConfig::Mini());
    const std::vector<unsigned char> preset(450, 0x5A);
    ASSERT_TRUE(head.model->UploadPreset(1, 2, preset));
    EXPECT_EQ(head.model->DownloadPreset(1, 2), preset);
    ASSERT_TRUE(mini.model->UploadPreset(3, 1, preset));
    // Reads the device's own storage, since an upload and a download that both used the same wrong
    // slot would still agree with each other. Model 3 of type 1 is slot 8 + 3 = 11.
    EXPECT_EQ(mini.rig.device.WithState([](SimulatedDeviceState& s) { return s.presets[11]; }), preset);
    EXPECT_EQ(mini.model->DownloadPreset(3, 1), preset);

    ASSERT_TRUE(head.model->SwitchPreset(3, 0));
    ASSERT_TRUE(mini.model->SwitchPreset(9, 0));
    mini.rig.device.Flush();
    head.rig.device.Flush();
}

// Progress is a percentage after each finished preset, and one last report closes the run: 100 on
// success, -1 on failure.
TEST(DeviceModels, BulkUploadReportsProgress)
{
    auto build = [](int) { return std::vector<unsigned char>(10, 1); };
    std::vector<int> reports;
    auto progress = [&reports](int percent) { reports.push_back(percent); };
    EXPECT_TRUE(vlmhw::UploadInOrder(4, build, [](int, const auto&) { return true; }, progress));
    // Four presets give 25, 50, 75 and 100, and the closing report repeats the 100.
    EXPECT_EQ(reports, (std::vector<int>{25, 50, 75, 100, 100}));

    reports.clear();
    // The second upload fails, so the run stops after 25 and reports -1 without trying the rest.
    EXPECT_FALSE(vlmhw::UploadInOrder(4, build, [](int i, const auto&) { return i != 1; }, progress));
    EXPECT_EQ(reports, (std::vector<int>{25, -1}));

    reports.clear();
    // An empty preset counts as a failure even though this upload function would accept anything.
    EXPECT_FALSE(vlmhw::UploadInOrder(3, [](int) { return std::vector<unsigned char>{}; },
                                      [](int, const auto&) { return true; }, progress));
    EXPECT_EQ(reports, (std::vector<int>{-1}));
    // With nothing to upload the run succeeds without calling the upload function, and an empty
    // progress callback is allowed.
    EXPECT_TRUE(vlmhw::UploadInOrder(0, build, [](int, const auto&) { return false; }, {}));
}

// The constructor throws on a null link, so no model can exist without one.
TEST(DeviceModels, ANullLinkIsRefused)
{
    EXPECT_THROW(vlmhw::HeadRackDeviceModel(DeviceLinkPtr(), 2, "KV47", false), std::logic_error);
}

// Hears the device's unsolicited messages through the model.
class Listener : public vlmhw::DeviceModelEventDelegate
{
public:
    void OnPassiveEvent(const DeviceModel&, const std::vector<uint8_t>& bytes) override
    {
        // The lock lets events be stored on one thread while the test counts them on another.
        std::lock_guard<std::mutex> scope(mutex);
        heard.push_back(bytes);
    }
    void OnUnexpectedSysExEvent(const DeviceModel&, const std::vector<uint8_t>&) override {}
    size_t Count()
    {
        std::lock_guard<std::mutex> scope(mutex);
        return heard.size();
    }

private:
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> heard;
};

TEST(DeviceModels, UnsolicitedMessagesReachTheRegisteredListener)
{
    ModelRig head(SimulatedDeviceConfig::Head());
    Listener listener;
    head.model->RegisterEventDelegate(&listener);
    head.rig.device.SendControlChange(7, 64);
    head.rig.device.Flush();
    // Delivery to the listener may lag behind Flush, so the test waits for the first event before
    // it checks that there was exactly one.
    ASSERT_TRUE(vlmhw_test::eventually([&] { return listener.Count() > 0; }));
    EXPECT_EQ(listener.Count(), 1u);
    // The model is given a plain pointer, and the listener, declared after the rig, is destroyed
    // first; unregistering keeps the model from calling an object that has gone.
    head.model->RegisterEventDelegate(nullptr);
}
} // namespace device_model_test
