// The device's preset list: renaming a slot, moving a preset within its row,
// exchanging two presets. Each builds the device presets from the cached
// documents, uploads them, and changes the cache only to what the device now
// holds.
#include "Remote/DeviceRequest.h"
#include "Remote/RemoteNativeCommandHandler.h"
#include "Remote/RemoteParams.h"

#include "AudioProcessorManager/DevicePresetUpload.h"
#include "ExternalDevice/HardwareDeviceContext.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandEditor.h"
#include "NativeCommandHandler/PageScript.h"
#include "Processor/VlmAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

std::size_t slotIndex(const HardwareDeviceContext& device, int type, int model)
{
    return static_cast<std::size_t>(device.ToSlotIndex(type, model));
}

// The device preset of a cached slot; empty when it cannot be encoded.
Bytes slotBinary(const HardwareDeviceContext& device, int type, int model)
{
    const Json::Value entry = vlm::remote::slotEntry(device, device.ToSlotIndex(type, model));
    return vlm::ampcommands::buildDevicePreset(device, vlm::ampcommands::styled(entry["data"]),
                                               vlm::ampcommands::styled(entry["meta"]),
                                               vlm::ampcommands::styled(entry["template"]));
}

// After a partial write the cache takes back what the device holds.
void reloadSlots(HardwareDeviceContext& device, const std::vector<std::size_t>& slots)
{
    for (std::size_t slot : slots)
        if (!device.SyncDevicePreset(slot))
            VLM_LOG(kVlmLogError, "reload of device preset slot %d failed", static_cast<int>(slot));
}
struct Exchange
{
    int fromType;
    int fromModel;
    int toType;
    int toModel;
};

// The open amp remembers the device slot it came from: it follows its preset.
void moveOpenAmp(Amp2Model& amp, const Exchange& e)
{
    const int type = amp.getInt("type");
    const int model = amp.getInt("model");
    const auto moveTo = [&amp](int newType, int newModel) {
        amp.set("type", __VlmValue__<int>(newType), nullptr);
        amp.set("model", __VlmValue__<int>(newModel), nullptr);
    };
    if (type == e.fromType && model == e.fromModel)
        moveTo(e.toType, e.toModel);
    else if (type == e.toType && model == e.toModel)
        moveTo(e.fromType, e.fromModel);
}
} // namespace

void RemoteNativeCommandHandler::renamePreset(NativeContext& context)
{
    VLM_LOG(kVlmLogLog, "* * * * * RenamePreset %s", vlm::ampcommands::styled(*context.params).c_str());
    *context.result = false;
    const auto device = vlm::remote::connectedDevice();
    std::string name;
    int model = 0;
    int type = 0;
    if (device == nullptr || !vlm::remote::readText(*context.params, "name", name)
        || !vlm::remote::readInt(*context.params, "model", model)
        || !vlm::remote::readInt(*context.params, "type", type) || !vlm::remote::onGrid(*device, type, model))
        return;
    // The cache keeps the new name whatever the upload does: the page shows it.
    device->UpdatePresetEntry(slotIndex(*device, type, model),
                              [&](Json::Value& entry) { entry["meta"]["displayName"] = name; });
    if (device->GetBinaryPresetConverter() == nullptr)
    {
        VLM_LOG(kVlmLogError, "RenamePreset, invalid binary preset converter");
        return;
    }
    const Bytes bytes = slotBinary(*device, type, model);
    if (bytes.empty())
    {
        VLM_LOG(kVlmLogError, "RenamePreset, invalid binary preset content");
        return;
    }
    *context.result = device->UploadPreset(model, type, bytes);
}

void RemoteNativeCommandHandler::reorderPreset(NativeContext& context)
{
    *context.result = false;
    int type = 0;
    int from = 0;
    int to = 0;
    if (!vlm::remote::readInt(*context.params, "type", type)
        || !vlm::remote::readInt(*context.params, "from_model", from)
        || !vlm::remote::readInt(*context.params, "to_model", to))
        return;
    if (from == to)
    {
        *context.result = true;
        return;
    }
    const auto device = vlm::remote::connectedDevice();
    if (device == nullptr || !vlm::remote::onGrid(*device, type, from) || !vlm::remote::onGrid(*device, type, to))
        return;
    if (device->GetBinaryPresetConverter() == nullptr)
    {
        VLM_LOG(kVlmLogError, "ReorderPreset, invalid binary preset converter");
        return;
    }
    const Bytes moved = slotBinary(*device, type, from);
    if (moved.empty())
    {
        VLM_LOG(kVlmLogError, "ReorderPreset, invalid binary preset content");
        return;
    }
    if (!device->UploadPreset(to, type, moved))
        return;
    std::vector<std::size_t> written{slotIndex(*device, type, to)};
    // The presets between move one place toward the freed one; the cache
    // still holds the old order while they are read.
    const int moves = std::abs(from - to);
    for (int k = 0; k < moves; ++k)
    {
        const int source = to < from ? to + k : from + k + 1;
        const int target = to < from ? to + k + 1 : from + k;
        const Bytes bytes = slotBinary(*device, type, source);
        if (bytes.empty())
        {
            VLM_LOG(kVlmLogError, "ReorderPreset, invalid binary preset content");
            reloadSlots(*device, written);
            return;
        }
        // A refused upload may still have changed the slot: it is reloaded too.
        written.push_back(slotIndex(*device, type, target));
        if (!device->UploadPreset(target, type, bytes))
        {
            reloadSlots(*device, written);
            return;
        }
    }
    device->RotatePreset(type, from, to);
    *context.result = true;
}

void RemoteNativeCommandHandler::exchangePreset(NativeContext& context)
{
    *context.result = false;
    int fromType = 0;
    int fromModel = 0;
    int toType = 0;
    int toModel = 0;
    if (!vlm::remote::readInt(*context.params, "from_type", fromType)
        || !vlm::remote::readInt(*context.params, "from_model", fromModel)
        || !vlm::remote::readInt(*context.params, "to_type", toType)
        || !vlm::remote::readInt(*context.params, "to_model", toModel))
        return;
    if (fromType == toType && fromModel == toModel)
    {
        *context.result = true;
        return;
    }
    auto device = vlm::remote::connectedDevice();
    if (device == nullptr || !vlm::remote::onGrid(*device, fromType, fromModel)
        || !vlm::remote::onGrid(*device, toType, toModel))
        return;
    workers.start("Remote.ExchangePreset", [this, device, fromType, fromModel, toType, toModel] {
        runPresetExchange(device, fromType, fromModel, toType, toModel);
    });
}

void RemoteNativeCommandHandler::runPresetExchange(std::shared_ptr<HardwareDeviceContext> device, int fromType,
                                                   int fromModel, int toType, int toModel)
{
    bool exchanged = false;
    if (device->GetBinaryPresetConverter() == nullptr)
        VLM_LOG(kVlmLogError, "ExchangePreset, invalid binary preset converter");
    else
    {
        const Bytes fromBytes = slotBinary(*device, fromType, fromModel);
        const Bytes toBytes = slotBinary(*device, toType, toModel);
        if (fromBytes.empty() || toBytes.empty())
            VLM_LOG(kVlmLogError, "ExchangePreset, invalid binary preset content");
        else if (device->UploadPreset(toModel, toType, fromBytes))
        {
            exchanged = device->UploadPreset(fromModel, fromType, toBytes);
            if (!exchanged)
                reloadSlots(*device, {slotIndex(*device, toType, toModel), slotIndex(*device, fromType, fromModel)});
        }
    }
    if (exchanged)
        device->ExchangePreset(fromType, toType, fromModel, toModel);
    IWebview* page = waitForPage();
    if (page == nullptr)
        return;
    // The amp follows its preset to the new slot, and the page hears after
    // that: both on the message thread, where the document changes.
    const std::string notice = vlm::page::notify("Remote.ExchangePresetResult", exchanged);
    const Exchange exchange{fromType, fromModel, toType, toModel};
    editor->laterOnMessageThread()([exchanged, notice, exchange](ICommandEditor& alive) {
        if (exchanged)
            moveOpenAmp(*alive.getProcessor()->GetAppModel().project()->amp2(), exchange);
        alive.notifyPage(notice);
    });
}
