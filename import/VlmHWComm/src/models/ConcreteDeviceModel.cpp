/*
 * Carries out the work common to the device models: requests go out as session objects performed
 * on the owned link, and answers are read back from the same objects. Where kinds differ, as in
 * slot addressing and preset transfer, it calls virtual hooks. Bulk uploads pair a converter-based
 * build step with the upload hook and leave order and progress to UploadInOrder. Messages the
 * device sends by itself go from the link to the one registered listener, whose pointer
 * listenerLock guards.
 */
#include "models/ConcreteDeviceModel.h"

#include "BinaryPresetHelper.h"
#include "CustomMidiRequests.h"
#include "PresetSlotRequests.h"
#include "PresetTransferRequests.h"
#include "SettingsRequests.h"
#include "VlmBinaryPresetConverterFactory.h"
#include "models/BulkPresetUpload.h"

#include <json/writer.h>

#include <stdexcept>

namespace vlmhw
{
namespace
{
// Lets the event methods call listener without a null test.
class NullDelegate : public DeviceModelEventDelegate
{
public:
    void OnPassiveEvent(const DeviceModel&, const std::vector<uint8_t>&) override {}
    void OnUnexpectedSysExEvent(const DeviceModel&, const std::vector<uint8_t>&) override {}
};

std::string styled(const Json::Value& value)
{
    return value.toStyledString();
}
} // namespace

DeviceModelEventDelegate& DeviceModelEventDelegate::Null()
{
    static NullDelegate instance;
    return instance;
}

ConcreteDeviceModel::ConcreteDeviceModel(DeviceLinkPtr link, DeviceType type, std::string serial,
                                         bool bootloaderMode)
    : device(std::move(link)), type(type), serial(std::move(serial)), bootloaderMode(bootloaderMode),
      listener(&DeviceModelEventDelegate::Null())
{
    if (device == nullptr)
        throw std::logic_error("ConcreteDeviceModel::ctor, device cannot be nullptr");
    device->RegisterEventDelegate(this);
    converter = VlmBinaryPresetConverterFactory().Create(type);
}

ConcreteDeviceModel::~ConcreteDeviceModel()
{
    // Unregistering waits for an event in progress, so none reaches a
    // half-destroyed model.
    device->RegisterEventDelegate(nullptr);
    converter.reset();
    // The deleter closes the link and deletes it, so nothing may use device after this.
    device.reset();
}

bool ConcreteDeviceModel::Open()
{
    return device->Open();
}

void ConcreteDeviceModel::Close()
{
    device->Close();
}

const uint8_t* ConcreteDeviceModel::GetUUID() const
{
    return device->GetUUID();
}

// Both outputs are written only after the device has answered. With a current version of 1, a
// device at 0 needs migrating; with a current version of 0 the unsigned comparison is never true.
bool ConcreteDeviceModel::IsPresetNeedMigrate(uint32_t& current, uint32_t& onDevice)
{
    GetPresetMigrateVersion request;
    if (!device->Perform(&request))
        throw std::runtime_error("GetPresetMigrateVersion failed.");
    current = GetCurrentPresetVersion();
    onDevice = request.GetResult();
    return onDevice < current;
}

// The leading :: picks the global request class, which this method's own name would otherwise
// hide.
uint32_t ConcreteDeviceModel::GetPresetMigrateSessionID()
{
    ::GetPresetMigrateSessionID request;
    if (!device->Perform(&request))
        throw std::runtime_error("GetPresetMigrateSessionID failed.");
    return request.GetResult();
}

bool ConcreteDeviceModel::SetPresetMigrateSessionID(uint32_t id)
{
    ::SetPresetMigrateSessionID request(id);
    return device->Perform(&request);
}

bool ConcreteDeviceModel::SetCurrentPresetMigrationVersion()
{
    SetPresetMigrateVersion request(static_cast<uint16_t>(GetCurrentPresetVersion()));
    return device->Perform(&request);
}

// Passes the pair on untranslated. The Mini hook takes model as the finished flat slot and ignores
// type, so callers must use the device's own addressing here.
bool ConcreteDeviceModel::SwitchPreset(uint8_t model, uint8_t type)
{
    return OnSwitchPreset(device.get(), model, type);
}

bool ConcreteDeviceModel::PerformDeviceSession(VlmDeviceSession& session)
{
    return device->Perform(&session);
}

bool ConcreteDeviceModel::GetCurrentPresetSlot(int& model, int& type)
{
    const int models = GetPresetModelCount();
    // A kind without presets gives 0, which would divide by zero below.
    if (models <= 0)
        return false;
    GetCurrentPresetSlotSession request;
    if (!device->Perform(&request))
        return false;
    // The reply's first byte weighs a whole row of models.
    const int slot = request.GetModel() + request.GetType() * models;
    // Splitting the combined number undoes flat addressing: with 8 models, a reply of model 11 and
    // type 0 becomes model 3, type 1.
    model = slot % models;
    type = slot / models;
    return true;
}

bool ConcreteDeviceModel::UploadPreset(int model, int type, const std::vector<unsigned char>& bytes)
{
    return OnUploadPreset(device.get(), model, type, bytes);
}

int ConcreteDeviceModel::ToSlotIndex(int model, int type) const
{
    // With 5 models, model 3 of type 2 is slot 13.
    return model + type * GetPresetModelCount();
}

bool ConcreteDeviceModel::DownloadCustomCC(std::vector<CustomCCData>& list)
{
    DownloadCustomizeCCSession request;
    if (!device->Perform(&request))
        return false;
    list = request.GetResult();
    return true;
}

bool ConcreteDeviceModel::DownloadCustomPC(std::vector<CustomPCData>& list)
{
    const int models = GetPresetModelCount();
    DownloadCustomizePCSession request;
    if (models <= 0 || !device->Perform(&request))
        return false;
    list = request.GetResult();
    for (CustomPCData& entry : list)
    {
        // Reverses the translation in UpdateCustomPC, and is computed first because both fields
        // are then overwritten. A Mini entry of type 0 and model 11 becomes model 3, type 1; a
        // head entry of type 2 and model 3 gives 13 and comes back unchanged.
        const int slot = entry.type * models + entry.model;
        entry.model = slot % models;
        entry.type = slot / models;
    }
    return true;
}

bool ConcreteDeviceModel::UpdateCustomCC(const std::vector<CustomCCData>& list)
{
    UploadCustomCCSession request(list);
    return device->Perform(&request);
}

bool ConcreteDeviceModel::UpdateCustomPC(const std::vector<CustomPCData>& list)
{
    // Works on a copy: the caller's list stays in (model, type) form while the device gets its own
    // addressing.
    std::vector<CustomPCData> onDevice = list;
    for (CustomPCData& entry : onDevice)
    {
        int deviceModel = entry.model;
        int deviceType = entry.type;
        ModelTypeToDeviceModelType(entry.model, entry.type, deviceModel, deviceType);
        entry.model = deviceModel;
        entry.type = deviceType;
    }
    UploadCustomPCSession request(std::move(onDevice));
    return device->Perform(&request);
}

std::vector<unsigned char> ConcreteDeviceModel::DownloadPreset(int model, int type)
{
    // The hook takes bytes, so model and type must lie within 0 to 255 to survive the casts.
    return OnDownloadPreset(device.get(), static_cast<uint8_t>(model), static_cast<uint8_t>(type));
}

// The callbacks capture locals by reference, which holds because UploadInOrder calls them before
// it returns.
bool ConcreteDeviceModel::UploadAllPresets(const std::vector<FolderItem>& items, const Progress& progress)
{
    const BinaryPresetHelper helper;
    return UploadInOrder(
        static_cast<int>(items.size()),
        [&](int i) {
            // Without a converter the preset is empty, which UploadInOrder treats as a failure.
            return converter ? helper.CreateFromFolder(*converter, std::get<0>(items[static_cast<size_t>(i)]))
                             : std::vector<unsigned char>{};
        },
        [&](int i, const std::vector<unsigned char>& bytes) {
            const auto& item = items[static_cast<size_t>(i)];
            // The tuple stores type before model while the hook wants model first, hence index 2
            // before 1.
            return OnUploadPreset(device.get(), std::get<2>(item), std::get<1>(item), bytes);
        },
        progress);
}

bool ConcreteDeviceModel::UploadAllPresetsJsonContent(const std::vector<JsonItem>& items, const Progress& progress)
{
    const BinaryPresetHelper helper;
    return UploadInOrder(
        static_cast<int>(items.size()),
        [&](int i) {
            // The document is const, so a missing member reads as a JSON null and is passed on as
            // that text.
            const Json::Value& document = std::get<0>(items[static_cast<size_t>(i)]);
            return converter ? helper.CreateFromJsonFile(*converter, styled(document["data"]),
                                                         styled(document["meta"]), styled(document["template"]))
                             : std::vector<unsigned char>{};
        },
        [&](int i, const std::vector<unsigned char>& bytes) {
            const auto& item = items[static_cast<size_t>(i)];
            return OnUploadPreset(device.get(), std::get<2>(item), std::get<1>(item), bytes);
        },
        progress);
}

void ConcreteDeviceModel::RegisterEventDelegate(DeviceModelEventDelegate* delegate)
{
    std::lock_guard<std::mutex> scope(listenerLock);
    listener = delegate != nullptr ? delegate : &DeviceModelEventDelegate::Null();
}

void ConcreteDeviceModel::UnregisterEventDelegate(DeviceModelEventDelegate* delegate)
{
    // The comparison keeps a late call from an old listener from removing the one that replaced
    // it.
    std::lock_guard<std::mutex> scope(listenerLock);
    if (listener == delegate)
        listener = &DeviceModelEventDelegate::Null();
}

// False means either off or no answer; the two cannot be told apart here.
bool ConcreteDeviceModel::GetMidiThruMode()
{
    GetMidiThruModeSession request;
    return device->Perform(&request) && request.GetResult() != 0;
}

bool ConcreteDeviceModel::SetMidiThruMode(int mode)
{
    SetMidiThruModeSession request(mode != 0 ? MidiThruMode::On : MidiThruMode::Off);
    return device->Perform(&request);
}

// Sends the pair as given, so callers must already have translated it to the device's addressing.
bool ConcreteDeviceModel::UploadToDeviceSlot(int deviceModel, int deviceType, const std::vector<unsigned char>& bytes)
{
    UploadPresetSession request(deviceModel, deviceType, bytes);
    return device->Perform(&request);
}

void ConcreteDeviceModel::OnPassiveEvent(const uint8_t* bytes, int length)
{
    if (bytes == nullptr || length <= 0)
        return;
    const std::vector<uint8_t> message(bytes, bytes + length);
    // Stays held during the callback, so a listener must not register or unregister from inside
    // it: the mutex is not recursive.
    std::lock_guard<std::mutex> scope(listenerLock);
    listener->OnPassiveEvent(*this, message);
}

void ConcreteDeviceModel::OnUnexpectedSysExEvent(const uint8_t* bytes, int length)
{
    if (bytes == nullptr || length <= 0)
        return;
    const std::vector<uint8_t> message(bytes, bytes + length);
    std::lock_guard<std::mutex> scope(listenerLock);
    listener->OnUnexpectedSysExEvent(*this, message);
}
} // namespace vlmhw
