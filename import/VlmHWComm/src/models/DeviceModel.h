#pragma once

#include "DeviceType.h"
#include "VlmBinaryPresetConverter.h"
#include "VlmDeviceRecords.h"

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class VlmDeviceSession;

namespace vlmhw
{
class DeviceModel;

// Hears the device's unsolicited messages, through its model.
class DeviceModelEventDelegate
{
public:
    virtual ~DeviceModelEventDelegate() = default;
    virtual void OnPassiveEvent(const DeviceModel& model, const std::vector<uint8_t>& bytes) = 0;
    virtual void OnUnexpectedSysExEvent(const DeviceModel& model, const std::vector<uint8_t>& bytes) = 0;

    // Stands in while nothing is registered.
    static DeviceModelEventDelegate& Null();
};

// What the program knows about a connected device and the operations that
// differ between its kinds. Positions are (model, type) pairs; a position's
// slot index is model + type x model count.
class DeviceModel
{
public:
    // (amp folder path, type, model) and (preset document, type, model).
    using FolderItem = std::tuple<std::string, int, int>;
    using JsonItem = std::tuple<Json::Value, int, int>;
    using Progress = std::function<void(int percent)>;

    virtual ~DeviceModel() = default;
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual DeviceType GetDeviceType() const = 0;
    virtual std::string GetDeviceSpecName() const = 0;
    virtual std::string GetSerialNumber() const = 0;
    virtual const uint8_t* GetUUID() const = 0;
    virtual std::string GetDeviceModelName() const = 0;
    virtual int GetPresetModelCount() const = 0;
    virtual int GetPresetTypeCount() const = 0;
    virtual int GetPreviewSlotIndex() const = 0;
    // Throws std::runtime_error when the device does not answer.
    virtual bool IsPresetNeedMigrate(uint32_t& current, uint32_t& onDevice) = 0;
    virtual uint32_t GetPresetMigrateSessionID() = 0;
    virtual bool SetPresetMigrateSessionID(uint32_t id) = 0;
    virtual bool SetCurrentPresetMigrationVersion() = 0;
    virtual std::shared_ptr<VlmBinaryPresetConverter> GetBinaryPresetConverter() const = 0;
    virtual bool IsBootloaderMode() const = 0;
    virtual bool SwitchPreset(uint8_t model, uint8_t type) = 0;
    virtual bool PerformDeviceSession(VlmDeviceSession& session) = 0;
    virtual const uint8_t* GetMidiVersion() const = 0;
    // Outputs untouched on failure.
    virtual bool GetCurrentPresetSlot(int& model, int& type) = 0;
    virtual bool UploadPreset(int model, int type, const std::vector<unsigned char>& bytes) = 0;
    virtual int ToSlotIndex(int model, int type) const = 0;
    virtual bool DownloadCustomCC(std::vector<CustomCCData>& list) = 0;
    virtual bool DownloadCustomPC(std::vector<CustomPCData>& list) = 0;
    virtual bool UpdateCustomCC(const std::vector<CustomCCData>& list) = 0;
    virtual bool UpdateCustomPC(const std::vector<CustomPCData>& list) = 0;
    // Empty on failure.
    virtual std::vector<unsigned char> DownloadPreset(int model, int type) = 0;
    virtual bool UploadAllPresets(const std::vector<FolderItem>& items, const Progress& progress) = 0;
    virtual bool UploadAllPresetsJsonContent(const std::vector<JsonItem>& items, const Progress& progress) = 0;
    // The one listener of the device's own messages (null: none); waits for
    // an event in progress.
    virtual void RegisterEventDelegate(DeviceModelEventDelegate* listener) = 0;
    // Drops the listener when it is still the registered one, after an event
    // in progress has ended: the listener may go once this returns.
    virtual void UnregisterEventDelegate(DeviceModelEventDelegate* listener) = 0;
    virtual bool IsCabSimAvalible() const = 0;
    virtual bool TranslateTypeModelToCustomPC(uint8_t first, int type, int model,
                                              const std::vector<CustomPCData>& list, uint8_t& preset) const = 0;
    virtual bool GetMidiThruMode() = 0;
    virtual bool SetMidiThruMode(int mode) = 0;

    int GetPresetSlotCount() const { return GetPresetModelCount() * GetPresetTypeCount(); }
};
} // namespace vlmhw
