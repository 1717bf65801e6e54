// The device's three assignment lists: which control change drives which
// knob, which program change picks which slot, and what each custom switch
// or knob does. Reads answer from the connection's cache; writes go to the
// device first and reach the cache only once the device took them.
#include "Remote/DeviceRequest.h"
#include "Remote/RemoteNativeCommandHandler.h"
#include "Remote/RemoteParams.h"

#include "AudioProcessorManager/DevicePresetUpload.h"

#include "CustomMidiRequests.h"
#include "DeviceIdTables.h"
#include "ExternalDevice/HardwareDeviceContext.h"
#include "Log/VlmLog.h"

namespace
{
// Every entry the page edits belongs to the device's first group.
constexpr uint8_t kGroup = 1;

Json::Value toJson(const CustomCCData& entry)
{
    Json::Value json(Json::objectValue);
    json["control_number"] = entry.control_number;
    json["knob"] = entry.knob;
    return json;
}

Json::Value toJson(const CustomPCData& entry)
{
    Json::Value json(Json::objectValue);
    json["preset_number"] = entry.preset_number;
    json["type"] = entry.type;
    json["model"] = entry.model;
    return json;
}

// The list as the page reads it, logged; [] (and no line) for an empty list.
template <typename Record>
Json::Value listAnswer(const std::vector<Record>& list, const char* logFormat)
{
    Json::Value entries(Json::arrayValue);
    if (list.empty())
        return entries;
    for (const Record& entry : list)
        entries.append(toJson(entry));
    VLM_LOG(kVlmLogLog, logFormat, vlm::ampcommands::styled(entries).c_str());
    return entries;
}
} // namespace

void RemoteNativeCommandHandler::getDeviceMIDICCSettings(NativeContext& context)
{
    *context.result = Json::Value(Json::arrayValue);
    if (const auto device = vlm::remote::connectedDevice())
        *context.result = listAnswer(device->GetCustomCCList(), "* * * * * get device CC %s");
}

void RemoteNativeCommandHandler::updateDeviceMIDICCSettings(NativeContext& context)
{
    VLM_LOG(kVlmLogLog, "* * * * * will update custom CC %s", vlm::ampcommands::styled(*context.params).c_str());
    *context.result = false;
    const auto device = vlm::remote::connectedDevice();
    uint32_t control = 0;
    uint32_t knob = 0;
    if (device == nullptr || !vlm::remote::readUnsigned(*context.params, "control_number", control)
        || !vlm::remote::readUnsigned(*context.params, "knob", knob))
        return;
    CustomCCData entry;
    entry.group = kGroup;
    entry.control_number = static_cast<uint8_t>(control & 0xFFu);
    entry.knob = static_cast<int32_t>(knob);
    *context.result = device->UpdateCustomCC({entry});
}

void RemoteNativeCommandHandler::getDeviceMIDIPCSettings(NativeContext& context)
{
    *context.result = Json::Value(Json::arrayValue);
    if (const auto device = vlm::remote::connectedDevice())
        *context.result = listAnswer(device->GetCustomPCList(), "* * * * * get device PC %s");
}

void RemoteNativeCommandHandler::updateDeviceMIDIPCSettings(NativeContext& context)
{
    VLM_LOG(kVlmLogLog, "* * * * * will update custom PC %s", vlm::ampcommands::styled(*context.params).c_str());
    *context.result = false;
    const auto device = vlm::remote::connectedDevice();
    uint32_t program = 0;
    uint32_t type = 0;
    uint32_t model = 0;
    if (device == nullptr || !vlm::remote::readUnsigned(*context.params, "preset_number", program)
        || !vlm::remote::readUnsigned(*context.params, "type", type)
        || !vlm::remote::readUnsigned(*context.params, "model", model))
        return;
    CustomPCData entry;
    entry.group = kGroup;
    entry.preset_number = static_cast<uint8_t>(program & 0xFFu);
    entry.type = static_cast<int32_t>(type);
    entry.model = static_cast<int32_t>(model);
    *context.result = device->UpdateCustomPC({entry});
}

void RemoteNativeCommandHandler::getDeviceCustomSwitches(NativeContext& context)
{
    *context.result = Json::Value(Json::arrayValue);
    const auto device = vlm::remote::connectedDevice();
    if (device == nullptr)
        return;
    const std::vector<CustomSwitchKnobData> list = device->GetCustomSwitchKnobList();
    if (list.empty())
        return;
    const auto& names = vlmhw::GetFxIdToStringTable();
    Json::Value entries(Json::arrayValue);
    for (const CustomSwitchKnobData& entry : list)
    {
        const auto name = names.find(entry.dsp_block_id);
        // One entry the program cannot name spoils the list: the page would
        // show a switch bound to nothing.
        if (name == names.end())
            return;
        Json::Value json(Json::objectValue);
        json["custom_id"] = entry.custom_id;
        json["action_type"] = entry.action_type;
        json["dsp_block_id"] = name->second;
        json["dsp_param_index"] = entry.dsp_param_index;
        entries.append(json);
    }
    VLM_LOG(kVlmLogLog, "* * * * * get device custom switch/knob %s", vlm::ampcommands::styled(entries).c_str());
    *context.result = entries;
}

void RemoteNativeCommandHandler::setDeviceCustomSwitch(NativeContext& context)
{
    *context.result = false;
    const auto device = vlm::remote::connectedDevice();
    if (device == nullptr)
        return;
    VLM_LOG(kVlmLogLog, "* * * * * set custom switch/knob %s", vlm::ampcommands::styled(*context.params).c_str());
    int customId = 0;
    int index = 0;
    std::string block;
    if (!vlm::remote::readInt(*context.params, "custom_id", customId)
        || !vlm::remote::readText(*context.params, "dsp_block_id", block)
        || !vlm::remote::readInt(*context.params, "dsp_param_index", index))
        return;
    // The page names the equaliser by its band through the index; the device
    // knows each band as a block of its own.
    if (block == "mivo.eq")
    {
        block += std::to_string(index);
        index = 0;
    }
    const auto& ids = vlmhw::GetFxStringToIdTable();
    const auto fx = ids.find(block);
    if (fx == ids.end())
    {
        VLM_LOG(kVlmLogError, "SetDeviceCustomSwitch, unknown fx id = %s", block.c_str());
        return;
    }
    CustomSwitchKnobData entry;
    entry.custom_id = customId;
    entry.action_type = customId != 0 ? 2 : 0;
    entry.dsp_block_id = fx->second;
    entry.dsp_param_index = index;
    UploadCustomSwitchKnobSession upload({entry});
    if (!vlm::remote::performRequest(*device, upload))
        return;
    device->UpdateCustomSwitchKnob(entry);
    *context.result = true;
}
