/*
 * Declares the device kinds that fill in ConcreteDeviceModel's hooks. The shared base uses a
 * kind's model count to turn (model, type) into a slot number and back, and the kind's hooks to
 * address the device. A head keeps the pair as it is, while a Mini folds it into one number with
 * type 0. The counts, the address translation and the transfer hooks of a kind must therefore
 * agree.
 */
#pragma once

#include "models/ConcreteDeviceModel.h"

namespace vlmhw
{
// Head and rack devices: 5 models x 5 types, presets switched by program change.
class HeadRackDeviceModel : public ConcreteDeviceModel
{
public:
    HeadRackDeviceModel(DeviceLinkPtr device, DeviceType type, std::string serial, bool bootloaderMode);

    std::string GetDeviceSpecName() const override;
    std::string GetDeviceModelName() const override { return "T3"; }
    int GetPresetModelCount() const override { return 5; }
    int GetPresetTypeCount() const override { return 5; }
    // Lies outside the 25 preset slots, 0 to 24, so it never names a stored (model, type)
    // position.
    int GetPreviewSlotIndex() const override { return 127; }
    const uint8_t* GetMidiVersion() const override;
    bool IsCabSimAvalible() const override { return true; }
    // Searches list for the program number, so the answer depends on the assignments passed in.
    bool TranslateTypeModelToCustomPC(uint8_t first, int type, int model, const std::vector<CustomPCData>& list,
                                      uint8_t& preset) const override;

    // IsPresetNeedMigrate compares this with the device's answer: a device at 0 needs migrating.
    uint32_t GetCurrentPresetVersion() const override { return 1; }
    void ModelTypeToDeviceModelType(int model, int type, int& deviceModel, int& deviceType) const override;
    bool OnSwitchPreset(VlmDevice* device, uint8_t model, uint8_t type) override;
    std::vector<unsigned char> OnDownloadPreset(VlmDevice* device, uint8_t model, uint8_t type) override;
    bool OnUploadPreset(VlmDevice* device, int model, int type, const std::vector<unsigned char>& bytes) override;
};

// Mini devices: 8 models x 2 types, one flat slot number on the device.
class HeadMiniDeviceModel : public ConcreteDeviceModel
{
public:
    HeadMiniDeviceModel(DeviceLinkPtr device, DeviceType type, std::string serial, bool bootloaderMode);

    std::string GetDeviceSpecName() const override;
    std::string GetDeviceModelName() const override { return "T3MN"; }
    int GetPresetModelCount() const override { return 8; }
    int GetPresetTypeCount() const override { return 2; }
    // One past the last preset slot, as the 8 x 2 slots run from 0 to 15.
    int GetPreviewSlotIndex() const override { return 16; }
    const uint8_t* GetMidiVersion() const override;
    // Computes the number from the position and ignores first and list.
    bool TranslateTypeModelToCustomPC(uint8_t first, int type, int model, const std::vector<CustomPCData>& list,
                                      uint8_t& preset) const override;

    // No unsigned version is below 0, so IsPresetNeedMigrate returns false whenever the device
    // answers.
    uint32_t GetCurrentPresetVersion() const override { return 0; }
    void ModelTypeToDeviceModelType(int model, int type, int& deviceModel, int& deviceType) const override;
    // Unlike the transfer hooks, expects model to be the flat slot already.
    bool OnSwitchPreset(VlmDevice* device, uint8_t model, uint8_t type) override;
    std::vector<unsigned char> OnDownloadPreset(VlmDevice* device, uint8_t model, uint8_t type) override;
    bool OnUploadPreset(VlmDevice* device, int model, int type, const std::vector<unsigned char>& bytes) override;
};

// Any device running its bootloader: only a firmware update is possible.
class BootloaderDeviceModel : public ConcreteDeviceModel
{
public:
    // Takes no serial or type, since the factory builds this kind only after the serial request
    // has failed.
    explicit BootloaderDeviceModel(DeviceLinkPtr device);

    std::string GetDeviceSpecName() const override { return "BOOTLOADER"; }
    std::string GetDeviceModelName() const override { return {}; }
    // Zero makes GetCurrentPresetSlot and DownloadCustomPC return false before they send a
    // request.
    int GetPresetModelCount() const override { return 0; }
    int GetPresetTypeCount() const override { return 0; }
    int GetPreviewSlotIndex() const override { return 0; }
    const uint8_t* GetMidiVersion() const override;
    bool IsPresetNeedMigrate(uint32_t& current, uint32_t& onDevice) override;
    bool UploadAllPresets(const std::vector<FolderItem>& items, const Progress& progress) override;
    bool UploadAllPresetsJsonContent(const std::vector<JsonItem>& items, const Progress& progress) override;
    bool TranslateTypeModelToCustomPC(uint8_t first, int type, int model, const std::vector<CustomPCData>& list,
                                      uint8_t& preset) const override;

    uint32_t GetCurrentPresetVersion() const override { return 0; }
    void ModelTypeToDeviceModelType(int model, int type, int& deviceModel, int& deviceType) const override;
    bool OnSwitchPreset(VlmDevice* device, uint8_t model, uint8_t type) override;
    std::vector<unsigned char> OnDownloadPreset(VlmDevice* device, uint8_t model, uint8_t type) override;
    bool OnUploadPreset(VlmDevice* device, int model, int type, const std::vector<unsigned char>& bytes) override;
};
} // namespace vlmhw
