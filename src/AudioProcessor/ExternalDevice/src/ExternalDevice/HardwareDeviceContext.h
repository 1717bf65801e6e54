#pragma once

#include "DeviceContext.h"
#include "ExternalDevice/FirmwareInfoProxy.h"
#include "VlmDeviceRecords.h"
#include "models/DeviceModel.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct ConnectSettings;

// One connected hardware device for the rest of the program: what the connect
// sequence read from it (identity, firmware information, every preset as a
// document with its icon, the custom MIDI lists, the cabinet switch) and its
// device operations. It reaches the device through a weak reference, so a
// context that is still held after the device went stays valid and its
// device operations fail.
//
// The cached data follow the device-state rule (VlmDeviceManager): readers get
// copies, changes happen under the device-state mutex, and no request, wait
// or callback runs while it is held.
class HardwareDeviceContext : public DeviceContext
{
public:
    explicit HardwareDeviceContext(const std::shared_ptr<vlmhw::DeviceModel>& model);

    // The connect sequence: announces state 1, runs, announces its result;
    // true when connected (3). Runs once per context.
    bool Init(const ConnectSettings& settings);

    // DeviceContext
    bool Perform(VlmDeviceSession& session) const override;
    using DeviceContext::Perform;
    DeviceState GetDeviceState() const override { return state; }
    DeviceState SetDeviceState(DeviceState value) override { return state.exchange(value); }
    const unsigned char* GetUUID() const override;
    std::string GetDeviceModelName() const override { return modelName; }
    std::vector<Json::Value> GetPresetList() const override;
    bool UpdatePresetEntry(std::size_t slot, const std::function<void(Json::Value&)>& change) override;
    int ToSlotIndex(int type, int model) const override;
    std::shared_ptr<vlmhw::VlmBinaryPresetConverter> GetBinaryPresetConverter() const override;
    int GetPreviewSlotIndex() const override;
    bool UploadPreset(int model, int type, const std::vector<unsigned char>& bytes) const override;
    bool SwitchPreset(int model, int type) const override;
    void SetInputVolume(float value) override;
    void SetOutputVolume(float value) override;
    void SetTransformer(float value) override;
    float GetOutputVolume() const override;
    bool IsCabSimAvalible() const override;
    bool GetCabSim() const override;

    // Identity and cached data: no device traffic.
    const std::string& GetSerialNumber() const { return serialNumber; }
    const std::string& GetDeviceSpecName() const { return specName; }
    std::string GetBundleFWPath() const;
    std::size_t GetPresetSlotCount() const { return slotCount; }
    std::size_t GetPresetTypeCount() const { return typeCount; }
    std::size_t GetPresetModelCount() const { return modelCount; }
    std::vector<CustomCCData> GetCustomCCList() const;
    std::vector<CustomPCData> GetCustomPCList() const;
    std::vector<CustomSwitchKnobData> GetCustomSwitchKnobList() const;
    FirmwareInfoProxy GetFirmwareInfo() const;
    float GetInputVolume() const;
    float GetTransformer() const;
    void SetCabSim(bool on);

    // Forwarded to the device; the results for a device that has gone are
    // false, (-1, -1), 0 and nothing.
    bool Open();
    void Close();
    // (type, model) of the preset the device plays.
    std::pair<int, int> GetCurrentPresetSlot() const;
    int GetMidiThruMode() const;
    bool SetMidiThruMode(int mode);
    bool TranslateTypeModelToPC(uint8_t first, int type, int model, uint8_t& program) const;
    // Over the cached program-change list; needs no device.
    bool TranslatePCToTypeModel(uint8_t first, uint8_t program, int& type, int& model) const;

    // The preset list and custom lists kept in step with the device.
    void ExchangePreset(int type1, int type2, int model1, int model2);
    void RotatePreset(int type, int modelFrom, int modelTo);
    // Reloads one slot from the device; false for a slot off the list.
    bool SyncDevicePreset(std::size_t slot);
    bool UpdateCustomCC(const std::vector<CustomCCData>& list);
    bool UpdateCustomPC(const std::vector<CustomPCData>& list);
    void UpdateCustomSwitchKnob(const CustomSwitchKnobData& entry);
    bool UploadAllPresets(const std::vector<vlmhw::DeviceModel::FolderItem>& items,
                          const vlmhw::DeviceModel::Progress& progress);
    bool UploadAllPresetsJsonContent(const std::vector<vlmhw::DeviceModel::JsonItem>& items,
                                     const vlmhw::DeviceModel::Progress& progress);
    // The presets by category for the page; null without the device, for
    // other device kinds, or while the list is not complete.
    Json::Value MakePresetWithCategoryAndDescription() const;

    // Filled by the connect sequence.
    void SetBundleFWPath(const std::string& path);
    void SetFirmwareInfo(const tagFirmwareInfo& info);
    void SetPresetList(std::vector<Json::Value> list);
    void SetCustomCCList(std::vector<CustomCCData> list);
    void SetCustomPCList(std::vector<CustomPCData> list);
    void SetCustomSwitchKnobList(std::vector<CustomSwitchKnobData> list);

    // Sets data, meta and template of a slot and draws its icon again; other
    // members (such as "isCorrupted") stay. False for a slot off the list.
    bool UpdatePreset(std::size_t slot, const Json::Value& data, const Json::Value& meta, const Json::Value& templ);

    std::shared_ptr<vlmhw::DeviceModel> LockModel() const { return model.lock(); }

private:
    const std::weak_ptr<vlmhw::DeviceModel> model;
    const std::string serialNumber;
    const std::string specName;
    const std::string modelName;
    const std::size_t slotCount;
    const std::size_t typeCount;
    const std::size_t modelCount;
    const vlmhw::DeviceType deviceType;
    std::array<unsigned char, 8> uuid{};

    // Under VlmDeviceManager::DeviceStateMutex().
    std::string bundleFWPath;
    std::vector<Json::Value> presets;
    std::vector<CustomCCData> customCC;
    std::vector<CustomPCData> customPC;
    std::vector<CustomSwitchKnobData> customSwitchKnob;
    tagFirmwareInfo firmwareInfo;
    float inputVolume = 0.0f;
    float outputVolume = 0.0f;
    float transformer = 0.0f;
    bool cabSim = false;

    std::atomic<DeviceState> state{FirmwareUpdating};
};
