#pragma once

#include "VlmDeviceEventDelegate.h"
#include "models/DeviceLinkPtr.h"
#include "models/DeviceModel.h"

#include <mutex>

namespace vlmhw
{
// What the three device models share: the owned link, the type, the
// converter, the serial and the bootloader flag; the kinds fill in the hooks.
class ConcreteDeviceModel : public DeviceModel, public VlmDeviceEventDelegate
{
public:
    // Throws std::logic_error for a null device.
    ConcreteDeviceModel(DeviceLinkPtr device, DeviceType type, std::string serial, bool bootloaderMode);
    ~ConcreteDeviceModel() override;

    bool Open() override;
    void Close() override;
    DeviceType GetDeviceType() const override { return type; }
    std::string GetSerialNumber() const override { return serial; }
    const uint8_t* GetUUID() const override;
    bool IsPresetNeedMigrate(uint32_t& current, uint32_t& onDevice) override;
    uint32_t GetPresetMigrateSessionID() override;
    bool SetPresetMigrateSessionID(uint32_t id) override;
    bool SetCurrentPresetMigrationVersion() override;
    std::shared_ptr<VlmBinaryPresetConverter> GetBinaryPresetConverter() const override { return converter; }
    bool IsBootloaderMode() const override { return bootloaderMode; }
    bool SwitchPreset(uint8_t model, uint8_t type) override;
    bool PerformDeviceSession(VlmDeviceSession& session) override;
    bool GetCurrentPresetSlot(int& model, int& type) override;
    bool UploadPreset(int model, int type, const std::vector<unsigned char>& bytes) override;
    int ToSlotIndex(int model, int type) const override;
    bool DownloadCustomCC(std::vector<CustomCCData>& list) override;
    bool DownloadCustomPC(std::vector<CustomPCData>& list) override;
    bool UpdateCustomCC(const std::vector<CustomCCData>& list) override;
    bool UpdateCustomPC(const std::vector<CustomPCData>& list) override;
    std::vector<unsigned char> DownloadPreset(int model, int type) override;
    bool UploadAllPresets(const std::vector<FolderItem>& items, const Progress& progress) override;
    bool UploadAllPresetsJsonContent(const std::vector<JsonItem>& items, const Progress& progress) override;
    void RegisterEventDelegate(DeviceModelEventDelegate* listener) override;
    void UnregisterEventDelegate(DeviceModelEventDelegate* listener) override;
    bool IsCabSimAvalible() const override { return false; }
    bool GetMidiThruMode() override;
    bool SetMidiThruMode(int mode) override;

    // The hooks of the kinds.
    virtual uint32_t GetCurrentPresetVersion() const = 0;
    virtual void ModelTypeToDeviceModelType(int model, int type, int& deviceModel, int& deviceType) const = 0;
    virtual bool OnSwitchPreset(VlmDevice* device, uint8_t model, uint8_t type) = 0;
    virtual std::vector<unsigned char> OnDownloadPreset(VlmDevice* device, uint8_t model, uint8_t type) = 0;
    virtual bool OnUploadPreset(VlmDevice* device, int model, int type, const std::vector<unsigned char>& bytes) = 0;

    // From the device link, on the MIDI input thread.
    void OnPassiveEvent(const uint8_t* bytes, int length) override;
    void OnUnexpectedSysExEvent(const uint8_t* bytes, int length) override;

protected:
    VlmDevice* Link() const { return device.get(); }
    // Uploads whose slot is (model, type) on the device, as the kinds address it.
    bool UploadToDeviceSlot(int deviceModel, int deviceType, const std::vector<unsigned char>& bytes);

private:
    DeviceLinkPtr device;
    const DeviceType type;
    std::shared_ptr<VlmBinaryPresetConverter> converter;
    const std::string serial;
    const bool bootloaderMode;
    // Held while an event is passed on, so a listener is never dropped mid-call.
    std::mutex listenerLock;
    DeviceModelEventDelegate* listener;
};
} // namespace vlmhw
