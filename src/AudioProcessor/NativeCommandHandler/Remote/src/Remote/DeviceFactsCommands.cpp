// Facts about the connected device and its few settings: transformer meter,
// serial number, kind, the six output volumes, tone-matching data of a slot
// and MIDI thru. Each answers its fallback until a connected device answers.
#include "Remote/DeviceRequest.h"
#include "Remote/RemoteNativeCommandHandler.h"
#include "Remote/RemoteParams.h"

#include "AudioProcessorManager/DevicePresetUpload.h"

#include "ExternalDevice/HardwareDeviceContext.h"
#include "SettingsRequests.h"

#include <array>

namespace
{
// The device's order of its outputs.
constexpr std::array<const char*, 6> kVolumeKeys = {"speaker",          "headphone", "unbalanced_lineout",
                                                    "balanced_lineout", "send",      "return"};

// Whether the slot's tone-matching curve holds anything but zeros.
bool hasToneMatchValues(const Json::Value& entry)
{
    // Looking up a missing key in a const Json::Value yields null and adds nothing, so an entry
    // without this path ends at the array check below.
    const Json::Value& blocks = entry["data"]["sigPath"]["blocks"]["items"];
    if (!blocks.isArray())
        return false;
    for (const Json::Value& block : blocks)
    {
        // The object check has to come first, since jsoncpp throws when a key is looked up in a
        // number or a text.
        if (!block.isObject() || block["id"] != "mivo.toneMatching" || !block["params"].isArray())
            continue;
        for (const Json::Value& param : block["params"])
        {
            // The curve is the parameter with the integer id 0 and an array as its value; isInt
            // guards asInt, which throws for values it cannot convert.
            if (!param.isObject() || !param["id"].isInt() || param["id"].asInt() != 0 || !param["value"].isArray())
                continue;
            // One value is enough: [0, 0, 0.5] answers true at its third element, while [0, 0]
            // moves on to the next parameter. A value too small for a float, such as 1e-50,
            // becomes 0 and does not count.
            for (const Json::Value& value : param["value"])
                // Compared as the engine stores it; a NaN counts as data.
                if (value.isNumeric() && !(static_cast<float>(value.asDouble()) == 0.0f))
                    return true;
        }
    }
    return false;
}
} // namespace

void RemoteNativeCommandHandler::getTransformerData(NativeContext& context)
{
    // Without a device the page gets an object holding "needle"; a connected device's answer is a
    // plain number instead.
    Json::Value fallback(Json::objectValue);
    fallback["needle"] = 0.0;
    *context.result = fallback;
    if (const auto device = vlm::remote::connectedDevice())
        *context.result = static_cast<double>(device->GetTransformer());
}

void RemoteNativeCommandHandler::getSerialNumber(NativeContext& context)
{
    *context.result = "";
    if (const auto device = vlm::remote::connectedDevice())
        *context.result = device->GetSerialNumber();
}

void RemoteNativeCommandHandler::getDeviceType(NativeContext& context)
{
    *context.result = "";
    if (const auto device = vlm::remote::connectedDevice())
        *context.result = device->GetDeviceSpecName();
}

void RemoteNativeCommandHandler::updateVolumes(NativeContext& context)
{
    *context.result = false;
    const auto device = vlm::remote::connectedDevice();
    if (device == nullptr)
        return;
    std::array<uint8_t, 6> levels{};
    // Each of the six keys must be present and readable. The first one that is not ends the
    // command before anything is sent, so the device never receives a partial set.
    for (std::size_t i = 0; i < kVolumeKeys.size(); ++i)
    {
        int level = 0;
        if (!vlm::remote::readInt(*context.params, kVolumeKeys[i], level))
            return;
        // Only the low eight bits are kept, so 0 to 255 pass unchanged, while 300 becomes 44 and
        // -1 becomes 255.
        levels[i] = static_cast<uint8_t>(static_cast<unsigned>(level) & 0xFFu);
    }
    UploadOutputVolumeSession upload(levels);
    *context.result = vlm::remote::performRequest(*device, upload);
}

void RemoteNativeCommandHandler::getVolumes(NativeContext& context)
{
    *context.result = false;
    const auto device = vlm::remote::connectedDevice();
    DownloadOutputVolumeSession download;
    // The null check must stay on the left, because performRequest is given the dereferenced
    // device.
    if (device == nullptr || !vlm::remote::performRequest(*device, download))
        return;
    Json::Value levels(Json::objectValue);
    // Position i in the device's answer belongs to kVolumeKeys[i], the same order updateVolumes
    // writes: "speaker" is 0 and "return" is 5. Reordering the keys would swap outputs in both
    // directions.
    for (std::size_t i = 0; i < kVolumeKeys.size(); ++i)
        levels[kVolumeKeys[i]] = download.GetResult()[i];
    *context.result = levels;
}

void RemoteNativeCommandHandler::saveVolumes(NativeContext& context)
{
    *context.result = false;
    const auto device = vlm::remote::connectedDevice();
    // The request can be built without a device; it is only performed when there is one.
    UploadSaveOutputVolumeSession upload(1);
    if (device != nullptr)
        *context.result = vlm::remote::performRequest(*device, upload);
}

void RemoteNativeCommandHandler::needVolumeSave(NativeContext& context)
{
    *context.result = false;
    const auto device = vlm::remote::connectedDevice();
    DownloadSaveOutputVolumeSession download;
    // A missing device or failed request leaves false, while an answer is stored as an integer, so
    // a 0 from the device differs in type from a failure.
    if (device != nullptr && vlm::remote::performRequest(*device, download))
        *context.result = static_cast<int>(download.GetResult());
}

void RemoteNativeCommandHandler::hasAmpMatchData(NativeContext& context)
{
    *context.result = false;
    const auto device = vlm::remote::connectedDevice();
    int model = 0;
    int type = 0;
    // Both numbers are required, and they go to ToSlotIndex as type first, then model. A slot
    // entry without a tone-matching curve answers false, just as one holding only zeros does.
    if (device == nullptr || !vlm::remote::readInt(*context.params, "model", model)
        || !vlm::remote::readInt(*context.params, "type", type))
        return;
    *context.result = hasToneMatchValues(vlm::remote::slotEntry(*device, device->ToSlotIndex(type, model)));
}

void RemoteNativeCommandHandler::setMidiThruMode(NativeContext& context)
{
    // Stored before the checks so that an early return still gives the page an object with
    // "isSuccess" false. The result holds a copy, which is why the answer is stored again after
    // the device was asked.
    Json::Value answer(Json::objectValue);
    answer["isSuccess"] = false;
    *context.result = answer;
    const auto device = vlm::remote::connectedDevice();
    int mode = 0;
    // The mode is not range-checked here; whatever integer the page sent is passed to the device.
    if (device == nullptr || !vlm::remote::readInt(*context.params, "mode", mode))
        return;
    answer["isSuccess"] = device->SetMidiThruMode(mode);
    *context.result = answer;
}

void RemoteNativeCommandHandler::getMidiThruMode(NativeContext& context)
{
    Json::Value answer(Json::objectValue);
    // Mode 0 is also the answer without a device, so the page cannot tell that case from a device
    // reporting 0.
    answer["mode"] = 0;
    *context.result = answer;
    if (const auto device = vlm::remote::connectedDevice())
    {
        answer["mode"] = device->GetMidiThruMode();
        *context.result = answer;
    }
}
