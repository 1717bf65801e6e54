/*
 * Gives the application one view of a connected device: calls are passed on to the device model,
 * while presets, volumes, custom lists and firmware data are answered from copies held here. The
 * model is referenced weakly, so a method that needs it locks it first and returns a neutral value
 * when it is gone. The held copies are guarded by the device manager's state mutex, which is not
 * held during calls to the model. Init starts it all by running the connect sequence and
 * publishing the state it ends in.
 */
#include "ExternalDevice/HardwareDeviceContext.h"

#include "ExternalDevice/ConnectSequence.h"
#include "ExternalDevice/DevicePresetIcon.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "Log/VlmLog.h"
#include "VlmCustomPCHelper.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <mutex>

namespace
{
using Guard = std::lock_guard<std::mutex>;

// A negative count becomes 0; cast directly, -1 would turn into a huge size and defeat the range
// checks.
std::size_t countOf(int value)
{
    return value > 0 ? static_cast<std::size_t>(value) : 0;
}

// Text for one preset type. The position in the tables below is the type number, so their order
// matters.
struct Category
{
    const char* name;
    const char* description;
};

constexpr Category kHeadCategories[] = {
    {"Clean", "MIVO Head Clean Type with pure, clean tones"},
    {"Glassy", "MIVO Head Glassy Type with clear, creamy distortion sound"},
    {"Blues", "MIVO Head Blues Type with warm, soulful tones"},
    {"Crunch", "MIVO Head Crunch Type with crunchy, distorted sound"},
    {"Metal", "MIVO Head Metal Type with the best hi-gain amp models"},
};
constexpr Category kMiniCategories[] = {{"Red", ""}, {"Green", ""}};
} // namespace

// Names and counts are copied here, so they stay readable after the model is gone. A null device
// gives empty texts, zero counts and the unknown type.
HardwareDeviceContext::HardwareDeviceContext(const std::shared_ptr<vlmhw::DeviceModel>& device)
    : model(device), serialNumber(device ? device->GetSerialNumber() : std::string()),
      specName(device ? device->GetDeviceSpecName() : std::string()),
      modelName(device ? device->GetDeviceModelName() : std::string()),
      slotCount(device ? countOf(device->GetPresetSlotCount()) : 0),
      typeCount(device ? countOf(device->GetPresetTypeCount()) : 0),
      modelCount(device ? countOf(device->GetPresetModelCount()) : 0),
      deviceType(device ? device->GetDeviceType() : vlmhw::kDeviceTypeUnknown)
{
    // Copies as many bytes as the member holds, so the model's UUID must be at least that long.
    if (device != nullptr && device->GetUUID() != nullptr)
        std::memcpy(uuid.data(), device->GetUUID(), uuid.size());
}

// Publishes Connecting, runs the sequence, then publishes its result. Only Connected returns true;
// ending in the bootloader state, for instance, returns false although the state is still
// published.
bool HardwareDeviceContext::Init(const ConnectSettings& settings)
{
    VlmDeviceManager::ChangeState(this, Connecting);
    // Stays Failed if the sequence throws, so an exception still ends in a published state and not
    // in a lasting Connecting.
    DeviceState result = Failed;
    try
    {
        result = RunConnectSequence(*this, settings);
    }
    catch (const std::exception& error)
    {
        VLM_LOG(kVlmLogError, "Init VlmDeviceManager error, an exception has been caught, what=%s", error.what());
    }
    catch (...)
    {
        VLM_LOG(kVlmLogError, "Init VlmDeviceManager error, an unknown exception has been caught");
    }
    VlmDeviceManager::ChangeState(this, result);
    return result == Connected;
}

bool HardwareDeviceContext::Perform(VlmDeviceSession& session) const
{
    // The shared pointer keeps the model alive until the session is done, even if its owner lets
    // go meanwhile.
    const auto device = LockModel();
    return device != nullptr && device->PerformDeviceSession(session);
}

const unsigned char* HardwareDeviceContext::GetUUID() const
{
    // Our own copy: a pointer into the model would dangle once it goes.
    return model.expired() ? nullptr : uuid.data();
}

// Returns a copy made under the lock, so the caller can go through it while other threads update
// the presets. Changing it does not change the held list.
std::vector<Json::Value> HardwareDeviceContext::GetPresetList() const
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    return presets;
}

// Runs the change while holding the state mutex. That mutex is not recursive, so the callback must
// not call a method here that locks it, such as GetPresetList. A slot past the end returns false
// and the callback does not run.
bool HardwareDeviceContext::UpdatePresetEntry(std::size_t slot, const std::function<void(Json::Value&)>& change)
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    if (slot >= presets.size())
        return false;
    change(presets[slot]);
    return true;
}

// Returns 0 for slot 0 and also when the device is gone, a number is out of range or the slot is
// not in the held list. A caller that must tell these apart has to check first.
int HardwareDeviceContext::ToSlotIndex(int type, int modelIndex) const
{
    const auto device = LockModel();
    if (device == nullptr || type < 0 || modelIndex < 0 || static_cast<std::size_t>(type) >= typeCount
        || static_cast<std::size_t>(modelIndex) >= modelCount)
        return 0;
    // The model wants its arguments as model then type, the reverse of this method.
    const int slot = device->ToSlotIndex(modelIndex, type);
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    return slot >= 0 && static_cast<std::size_t>(slot) < presets.size() ? slot : 0;
}

std::shared_ptr<vlmhw::VlmBinaryPresetConverter> HardwareDeviceContext::GetBinaryPresetConverter() const
{
    const auto device = LockModel();
    return device != nullptr ? device->GetBinaryPresetConverter() : nullptr;
}

// Without a device the result is -1, which no real slot has.
int HardwareDeviceContext::GetPreviewSlotIndex() const
{
    const auto device = LockModel();
    return device != nullptr ? device->GetPreviewSlotIndex() : -1;
}

bool HardwareDeviceContext::UploadPreset(int modelIndex, int type, const std::vector<unsigned char>& bytes) const
{
    const auto device = LockModel();
    return device != nullptr && device->UploadPreset(modelIndex, type, bytes);
}

// Both numbers should lie within 0 to 255, as the casts keep only the low byte: 256 would select
// 0.
bool HardwareDeviceContext::SwitchPreset(int modelIndex, int type) const
{
    const auto device = LockModel();
    return device != nullptr && device->SwitchPreset(static_cast<uint8_t>(modelIndex), static_cast<uint8_t>(type));
}

// Like the setters for output volume, transformer and cab simulation, this changes just the held
// value; nothing is sent to the device.
void HardwareDeviceContext::SetInputVolume(float value)
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    inputVolume = value;
}

void HardwareDeviceContext::SetOutputVolume(float value)
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    outputVolume = value;
}

void HardwareDeviceContext::SetTransformer(float value)
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    transformer = value;
}

float HardwareDeviceContext::GetOutputVolume() const
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    return outputVolume;
}

float HardwareDeviceContext::GetInputVolume() const
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    return inputVolume;
}

float HardwareDeviceContext::GetTransformer() const
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    return transformer;
}

// Asks the model itself, unlike GetCabSim, which returns the held switch state.
bool HardwareDeviceContext::IsCabSimAvalible() const
{
    const auto device = LockModel();
    return device != nullptr && device->IsCabSimAvalible();
}

bool HardwareDeviceContext::GetCabSim() const
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    return cabSim;
}

void HardwareDeviceContext::SetCabSim(bool on)
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    cabSim = on;
}

std::string HardwareDeviceContext::GetBundleFWPath() const
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    return bundleFWPath;
}

std::vector<CustomCCData> HardwareDeviceContext::GetCustomCCList() const
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    return customCC;
}

std::vector<CustomPCData> HardwareDeviceContext::GetCustomPCList() const
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    return customPC;
}

std::vector<CustomSwitchKnobData> HardwareDeviceContext::GetCustomSwitchKnobList() const
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    return customSwitchKnob;
}

FirmwareInfoProxy HardwareDeviceContext::GetFirmwareInfo() const
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    // The proxy copies the record while the lock is still held, so a concurrent SetFirmwareInfo
    // cannot leave it half old and half new.
    return FirmwareInfoProxy(firmwareInfo);
}

bool HardwareDeviceContext::Open()
{
    const auto device = LockModel();
    return device != nullptr && device->Open();
}

void HardwareDeviceContext::Close()
{
    if (const auto device = LockModel())
        device->Close();
}

// The model fills in model then type, but the pair returned is type then model. On failure both
// are -1.
std::pair<int, int> HardwareDeviceContext::GetCurrentPresetSlot() const
{
    const auto device = LockModel();
    int modelIndex = -1;
    int type = -1;
    if (device == nullptr || !device->GetCurrentPresetSlot(modelIndex, type))
        return {-1, -1};
    return {type, modelIndex};
}

// Without a device this gives 0, the same as a device whose mode has the value 0.
int HardwareDeviceContext::GetMidiThruMode() const
{
    const auto device = LockModel();
    return device != nullptr ? static_cast<int>(device->GetMidiThruMode()) : 0;
}

bool HardwareDeviceContext::SetMidiThruMode(int mode)
{
    const auto device = LockModel();
    return device != nullptr && device->SetMidiThruMode(mode);
}

bool HardwareDeviceContext::TranslateTypeModelToPC(uint8_t first, int type, int modelIndex, uint8_t& program) const
{
    const auto device = LockModel();
    // The held list is copied only when there is a device. Without one, program is left as the
    // caller set it.
    return device != nullptr
           && device->TranslateTypeModelToCustomPC(first, type, modelIndex, GetCustomPCList(), program);
}

// Works from the held list alone, so it needs no live model.
bool HardwareDeviceContext::TranslatePCToTypeModel(uint8_t first, uint8_t program, int& type, int& modelIndex) const
{
    return VlmCustomPCHelper::TranslatePCToTypeModel(GetCustomPCList(), first, program, type, modelIndex);
}

// Swaps two entries of the held list only; the device is not told. The slots are worked out before
// locking because ToSlotIndex takes the same mutex, and locking it twice on one thread would hang.
void HardwareDeviceContext::ExchangePreset(int type1, int type2, int model1, int model2)
{
    const auto first = static_cast<std::size_t>(ToSlotIndex(type1, model1));
    const auto second = static_cast<std::size_t>(ToSlotIndex(type2, model2));
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    // Checked again under the lock, as the list may have been replaced since the slots were worked
    // out.
    if (presets.size() < 2 || first >= presets.size() || second >= presets.size())
        return;
    std::swap(presets[first], presets[second]);
}

// Moves one preset within its type and shifts those in between by one place, in the held list
// only. From 1 to 3, A B C D E becomes A C D B E.
void HardwareDeviceContext::RotatePreset(int type, int modelFrom, int modelTo)
{
    const auto from = static_cast<std::size_t>(ToSlotIndex(type, modelFrom));
    const auto to = static_cast<std::size_t>(ToSlotIndex(type, modelTo));
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    if (presets.empty() || from >= presets.size() || to >= presets.size())
        return;
    Json::Value moved = presets[from];
    presets.erase(presets.begin() + static_cast<std::ptrdiff_t>(from));
    // After the erase the list is one shorter, so a target that was the last place now equals the
    // size, which insert accepts as the end.
    presets.insert(presets.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
}

// Downloads one slot again and refreshes its held entry. A missing converter or an empty download
// returns false and leaves the entry as it was.
bool HardwareDeviceContext::SyncDevicePreset(std::size_t slot)
{
    const auto device = LockModel();
    if (device == nullptr || slot >= slotCount)
        return false;
    // Splits the flat slot number: with 5 models per type, slot 7 is type 1, model 2. Without a
    // model count the slot itself serves as the model, which also avoids a division by zero.
    const std::size_t type = modelCount == 0 ? 0 : slot / modelCount;
    const std::size_t modelIndex = modelCount == 0 ? slot : slot % modelCount;
    const auto converter = device->GetBinaryPresetConverter();
    if (converter == nullptr)
        return false;
    const std::vector<unsigned char> bytes =
        device->DownloadPreset(static_cast<int>(modelIndex), static_cast<int>(type));
    if (bytes.empty())
        return false;
    const Json::Value data = converter->GetDataJson(bytes);
    const Json::Value meta = converter->GetMetaJson(bytes);
    const Json::Value templ = converter->GetTemplateJson(bytes);
    return UpdatePreset(slot, data, meta, templ);
}

bool HardwareDeviceContext::UpdatePreset(std::size_t slot, const Json::Value& data, const Json::Value& meta,
                                         const Json::Value& templ)
{
    // Drawn before the lock is taken: rendering takes a while.
    const std::string icon = MakeDevicePresetIcon(data, meta, templ);
    // Returns false when the slot is past the end of the held list.
    return UpdatePresetEntry(slot, [&](Json::Value& entry) {
        // A null entry or another kind of value is replaced by an object first, so the named
        // members can be set. An existing object keeps its other members.
        if (!entry.isObject())
            entry = Json::Value(Json::objectValue);
        entry["data"] = data;
        entry["meta"] = meta;
        entry["template"] = templ;
        entry["icon"] = icon;
    });
}

// The device is written first, and the held list follows only if that succeeded, so a refused
// update does not show up here. The list is merged by knob: with knob 1 held, giving knobs 1 and 2
// changes the first and adds the second, while knobs not given stay.
bool HardwareDeviceContext::UpdateCustomCC(const std::vector<CustomCCData>& list)
{
    const auto device = LockModel();
    if (device == nullptr || !device->UpdateCustomCC(list))
        return false;
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    for (const CustomCCData& given : list)
    {
        auto found = std::find_if(customCC.begin(), customCC.end(),
                                  [&](const CustomCCData& held) { return held.knob == given.knob; });
        if (found != customCC.end())
            found->control_number = given.control_number;
        else
            customCC.push_back(given);
    }
    return true;
}

// Works like UpdateCustomCC, except that an entry is matched by type and model together.
bool HardwareDeviceContext::UpdateCustomPC(const std::vector<CustomPCData>& list)
{
    const auto device = LockModel();
    if (device == nullptr || !device->UpdateCustomPC(list))
        return false;
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    for (const CustomPCData& given : list)
    {
        auto found = std::find_if(customPC.begin(), customPC.end(), [&](const CustomPCData& held) {
            return held.type == given.type && held.model == given.model;
        });
        if (found != customPC.end())
            found->preset_number = given.preset_number;
        else
            customPC.push_back(given);
    }
    return true;
}

// Updates the held list only, matched by custom_id; an unknown id is added as a new entry.
void HardwareDeviceContext::UpdateCustomSwitchKnob(const CustomSwitchKnobData& entry)
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    auto found = std::find_if(customSwitchKnob.begin(), customSwitchKnob.end(),
                              [&](const CustomSwitchKnobData& held) { return held.custom_id == entry.custom_id; });
    if (found == customSwitchKnob.end())
    {
        customSwitchKnob.push_back(entry);
        return;
    }
    found->action_type = entry.action_type;
    found->dsp_block_id = entry.dsp_block_id;
    found->dsp_param_index = entry.dsp_param_index;
}

bool HardwareDeviceContext::UploadAllPresets(const std::vector<vlmhw::DeviceModel::FolderItem>& items,
                                             const vlmhw::DeviceModel::Progress& progress)
{
    const auto device = LockModel();
    // The state mutex is not held here, so the progress callback can use the locking getters of
    // this class.
    return device != nullptr && device->UploadAllPresets(items, progress);
}

bool HardwareDeviceContext::UploadAllPresetsJsonContent(const std::vector<vlmhw::DeviceModel::JsonItem>& items,
                                                        const vlmhw::DeviceModel::Progress& progress)
{
    const auto device = LockModel();
    return device != nullptr && device->UploadAllPresetsJsonContent(items, progress);
}

// Builds one group per preset type, each with the meta of its amps. Returns null when the model is
// gone, the device is neither a head nor a mini, or the held list is too short.
Json::Value HardwareDeviceContext::MakePresetWithCategoryAndDescription() const
{
    if (model.expired() || (deviceType != vlmhw::kDeviceTypeHead && deviceType != vlmhw::kDeviceTypeMini))
        return Json::Value();
    const std::vector<Json::Value> list = GetPresetList();
    // Covers the flat index used below: 5 types of 5 models need at least 25 entries.
    if (list.size() < typeCount * modelCount)
        return Json::Value();
    const bool head = deviceType == vlmhw::kDeviceTypeHead;
    const Category* categories = head ? kHeadCategories : kMiniCategories;
    const std::size_t named = head ? std::size(kHeadCategories) : std::size(kMiniCategories);

    Json::Value result(Json::arrayValue);
    for (std::size_t type = 0; type < typeCount; ++type)
    {
        Json::Value group(Json::objectValue);
        // A type beyond the name table still gets its group, just without category and
        // description.
        if (type < named)
        {
            group["category"] = categories[type].name;
            group["description"] = categories[type].description;
        }
        Json::Value amps(Json::arrayValue);
        for (std::size_t index = 0; index < modelCount; ++index)
        {
            // Entries lie type by type: with 5 models, type 2 model 3 is entry 13.
            const Json::Value& entry = list[type * modelCount + index];
            Json::Value meta = entry.isObject() ? entry["meta"] : Json::Value();
            // The flag sits beside meta in the entry, so it is copied in. This is done only when
            // meta is an object, since other kinds of value cannot take a named member.
            if (entry.isObject() && entry.isMember("isCorrupted") && meta.isObject())
                meta["isCorrupted"] = entry["isCorrupted"];
            // A missing meta is added as null, so the position in amps still equals the model
            // number.
            amps.append(meta);
        }
        group["amps"] = amps;
        group["sortOrder"] = static_cast<int>(type);
        result.append(group);
    }
    return result;
}

void HardwareDeviceContext::SetBundleFWPath(const std::string& path)
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    bundleFWPath = path;
}

void HardwareDeviceContext::SetFirmwareInfo(const tagFirmwareInfo& info)
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    firmwareInfo = info;
}

// The list is taken by value and moved in, so the lock is held for a short move and not for a copy
// of all documents.
void HardwareDeviceContext::SetPresetList(std::vector<Json::Value> list)
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    presets = std::move(list);
}

// Replaces the whole held list without writing to the device, where UpdateCustomCC writes to it
// and merges.
void HardwareDeviceContext::SetCustomCCList(std::vector<CustomCCData> list)
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    customCC = std::move(list);
}

void HardwareDeviceContext::SetCustomPCList(std::vector<CustomPCData> list)
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    customPC = std::move(list);
}

// Drops entries added earlier through UpdateCustomSwitchKnob unless the new list contains them.
void HardwareDeviceContext::SetCustomSwitchKnobList(std::vector<CustomSwitchKnobData> list)
{
    Guard scope(VlmDeviceManager::DeviceStateMutex());
    customSwitchKnob = std::move(list);
}
