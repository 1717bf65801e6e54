// The editor's device relay: device states and events to the page and the
// command socket, the migration's backups, the default preset, the cabinet
// switch, and every block change of the document to a connected device (to
// the page alone without one).
#include "Editor/VlmAudioEditor.h"

#include "Editor/DeviceBlockRelay.h"
#include "Editor/DeviceEventHandler.h"
#include "Editor/EditorDeviceLink.h"
#include "Editor/PageBlockNotice.h"
#include "Editor/VlmAmp2DeviceDelegation.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/PageScript.h"
#include "Processor/VlmAudioProcessor.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/SigPathModel.h"
#include "VlmModel/VlmCollection.h"
#include "usb_device/VlmUsbMidiDeviceFinder.h"

#include <array>
#include <cstring>

namespace
{
const std::string kConnectStatusChanged = "Remote.ConnectStatusChanged";
const std::string kAbnormallyDisconnect = "Remote.AbnormallyDisconnect";
const char* const kCabinetBlock = "mivo.cab2";
// A state notice is followed by this rest on the device thread.
constexpr std::chrono::seconds kAfterStateNotice{1};

// Null for an empty item, for a variant that holds no model and for a model that is not a block;
// the callers skip those.
BlockModel* relayedBlockOf(const std::shared_ptr<VlmVariant>& item)
{
    if (!item || item->type() != VlmVariant::Model)
        return nullptr;
    return dynamic_cast<BlockModel*>(static_cast<VlmModel*>(*item));
}

std::string deviceUuidText(const DeviceContext* context)
{
    // A missing context and a missing id both end as an empty text, so the notice can still be
    // sent.
    const unsigned char* uuid = context != nullptr ? context->GetUUID() : nullptr;
    if (uuid == nullptr)
        return {};
    std::array<uint8_t, 8> bytes{};
    // Copies exactly eight bytes, so the pointer from GetUUID must lead to at least that many.
    std::memcpy(bytes.data(), uuid, bytes.size());
    return VlmUsbMidiDeviceFinder::ConvertUUIDToString(bytes);
}
} // namespace

// ---- set-up ----

void VlmAudioEditor::startDeviceRelay()
{
    // The link comes first because the delegation below is built on it.
    deviceLink = std::make_shared<EditorDeviceLink>(*this);
    SigPathModel& chain = owner.getSigPathModel();
    if (VlmCollection* blocks = chain.blocks())
    {
        // The blocks already there are relayed too, not only those added later.
        for (const auto& item : blocks->toArray())
            if (BlockModel* block = relayedBlockOf(item))
                listenToBlock(*block);
        // Blocks added later take the same path as those already in the chain. The listener is
        // registered under this editor, which lets stopDeviceRelay remove it again.
        blocks->on("add", this, [this](const std::string&, void*, const VlmDictionary& payload, void*) {
            if (BlockModel* block = relayedBlockOf(VlmDictionaryGet(payload, "item")))
                listenToBlock(*block);
        });
    }
    // The delegation is in place before the set-up starts, so that the first device states already
    // find their receiver.
    VlmDeviceManager::SetDelegation(new VlmAmp2DeviceDelegation(deviceLink));
    VlmDeviceManager::StartSetupDevice(nullptr);
}

void VlmAudioEditor::stopDeviceRelay()
{
    // Device threads in the middle of a call end before the editor goes; its
    // delegation leaves the device manager.
    deviceLink->close();
    const std::shared_ptr<VlmDeviceDelegation> current = VlmDeviceManager::GetDelegation();
    const auto* delegation = dynamic_cast<const VlmAmp2DeviceDelegation*>(current.get());
    // Only a delegation that serves this editor's link is removed. One that another editor has set
    // in the meantime stays.
    if (delegation != nullptr && delegation->Serves(*deviceLink))
        VlmDeviceManager::SetDelegation(nullptr);
    if (VlmCollection* blocks = owner.getSigPathModel().blocks())
    {
        // The listeners capture this editor, so they must be gone before it is. The collection's
        // own comes off first, then those of the single blocks.
        blocks->offAllFrom(this);
        for (const auto& item : blocks->toArray())
            if (BlockModel* block = relayedBlockOf(item))
                block->offPropertyChange(this);
    }
    // The handler goes after the link has closed, so a device call made through the link can no
    // longer install a new one behind this reset.
    std::lock_guard<std::mutex> scope(deviceEventsLock);
    deviceEvents.reset();
}

ICommandEditor::LaterCall VlmAudioEditor::laterOnMessageThread() const
{
    // The device link closes when the editor goes, so a call that arrives
    // after that is dropped.
    return [link = deviceLink](std::function<void(ICommandEditor&)> call) {
        juce::MessageManager::callAsync(
            [link, call = std::move(call)] { link->with([&](VlmAudioEditor& alive) { call(alive); }); });
    };
}

void VlmAudioEditor::listenToBlock(BlockModel& block)
{
    block.offPropertyChange(this); // a block added twice is relayed once
    block.onPropertyChange(this, [this, &block](const std::string& event, void*, const VlmDictionary& payload,
                                                void* sender) {
        // The device is looked up at each change, so connecting or unplugging one takes effect
        // without registering the listeners again.
        const std::shared_ptr<DeviceContext> device = VlmDeviceManager::GetDeviceContext();
        if (!VlmDeviceManager::IsDeviceConnecting(device))
        {
            // Without a device the page still hears of changes it did not make.
            const std::string script = vlm::editor::pageNoticeOfBlockChange(block.getStr("id"), event, sender, payload);
            // An empty script means that the page need not hear of this change.
            if (!script.empty())
                notifyPage(script);
            return;
        }
        // The sender tag travels with the change, as it decides whether the page, the device or
        // both are told.
        vlm::device::relayBlockChange(block.getStr("id"), event, sender, payload, *device,
                                      [this](const std::string& script) { notifyPage(script); });
    });
}

// ---- states and events ----

void VlmAudioEditor::OnT3StateChanged(DeviceContext* context)
{
    if (context == nullptr)
        return;
    // The state is read once, so the number broadcast below is the one this call acted on, even if
    // the device changes while the page is awaited.
    const DeviceState state = context->GetDeviceState();
    if (state == Connected)
    {
        const auto connection = VlmDeviceManager::GetConnection();
        // Without a connection the model is null and the factory returns null, so the swap below
        // then simply removes the previous handler.
        const auto model = connection != nullptr ? connection->GetModel() : nullptr;
        std::unique_ptr<vlm::DeviceEventHandler> handler = vlm::DeviceEventHandlerFactory::Create(model, this);
        {
            std::lock_guard<std::mutex> scope(deviceEventsLock);
            // The lock covers only the exchange. Destroying the old handler waits for its running
            // event and its workers, which could take long.
            std::swap(deviceEvents, handler);
        }
        // Set only once the new handler is in place; until then OnPassiveEvent drops what the
        // device sends.
        deviceEventsEnabled = true;
        // The previous handler goes here, outside the lock.
    }
    // This can hold the device thread for as long as the page takes to appear. The handler is
    // installed before the wait, so the device's messages are not held up by it.
    if (!deviceLink->waitForPage())
        return;
    notifyPage(vlm::page::notify(kConnectStatusChanged));
    Json::Value param(Json::objectValue);
    param["state"] = static_cast<int>(state);
    // The command socket gets the state as a number, while the page above only gets the bare
    // event.
    broadcastNotice(kConnectStatusChanged, param);
    // The rest is taken on the link rather than with a plain sleep, so closing the editor cuts it
    // short. The result does not matter, as nothing follows.
    deviceLink->pause(kAfterStateNotice);
}

void VlmAudioEditor::OnT3isconnected(DeviceContext* context)
{
    if (!deviceLink->waitForPage())
        return;
    // Only the page is told which device went, as the text of its id; the command socket gets the
    // event alone.
    notifyPage(vlm::page::notify(kAbnormallyDisconnect, Json::Value(deviceUuidText(context))));
    broadcastNotice(kAbnormallyDisconnect);
}

void VlmAudioEditor::OnT3NotifyUIEvent(const std::string& eventName, const Json::Value& argument)
{
    // A null argument is left out of the script instead of being passed on as a value. Unlike the
    // two state notices, this one does not wait for the page.
    const std::string script =
        argument.isNull() ? vlm::page::notify(eventName) : vlm::page::notify(eventName, argument);
    VLM_LOG(kVlmLogInfo, "VlmAudioEditor::OnT3NotifyUIEvent, script = %s", script.c_str());
    notifyPage(script);
}

// ---- backups of the preset migration ----

Json::Value VlmAudioEditor::OnBackupRemotePreset(const std::vector<Json::Value>& presets, const std::string& name,
                                                 const std::string& model, const std::string& serialNumber) const
{
    VLM_LOG(kVlmLogInfo, "VlmAudioEditor::OnBackupRemotePreset");
    return owner.getPresetManager().backupMigrationPresets(presets, name, model, serialNumber);
}

std::vector<Json::Value> VlmAudioEditor::OnLoadRemoteBackupPreset(const std::string& model,
                                                                  const std::string& serialNumber,
                                                                  unsigned slotCount, unsigned index) const
{
    return owner.getPresetManager().loadMigrationBackupPreset(model, serialNumber, slotCount, index);
}

bool VlmAudioEditor::HasRemoteBackupPreset(const std::string& model, const std::string& serialNumber,
                                           unsigned index) const
{
    return owner.getPresetManager().hasMigrationBackupPreset(model, serialNumber, index);
}

bool VlmAudioEditor::OnDeleteRemoteBackupPreset(const std::string& model, const std::string& backupId) const
{
    return owner.getPresetManager().deleteMigrationBackupPresets(model, backupId);
}

bool VlmAudioEditor::OnDeletePerDeviceBackupPreset(const std::string& model, const std::string& serialNumber) const
{
    return owner.getPresetManager().deletePerDeviceMigrationBackupPresets(model, serialNumber);
}

// ---- the default preset and the cabinet switch ----

Json::Value VlmAudioEditor::GetDefaultPresetForDeviceError() const
{
    const Json::Value amp = owner.getPresetManager().getAmpData(MivoAmp2HelperInstance().idDefaultAmp());
    // All three parts are checked before any is copied, so the caller gets either a complete
    // preset or a null value, never a partial one.
    for (const char* part : {"data", "meta", "template"})
        if (!amp.isMember(part))
            return {};
    // Only these three parts go into the result; whatever else the amp data holds stays behind.
    Json::Value preset(Json::objectValue);
    for (const char* part : {"data", "meta", "template"})
        preset[part] = amp[part];
    return preset;
}

void VlmAudioEditor::switchCabFxByCabSim()
{
    const std::shared_ptr<DeviceContext> device = VlmDeviceManager::GetDeviceContext();
    // Without a connected device that offers the cabinet switch, the block keeps the state the
    // document gave it.
    if (!VlmDeviceManager::IsDeviceConnecting(device) || !device->IsCabSimAvalible())
        return;
    // The state comes from the device, so the tag lets the page hear of it and keeps it from being
    // uploaded again. An amp without this block is left unchanged.
    if (BlockModel* cabinet = owner.getSigPathModel().block(kCabinetBlock))
        cabinet->set("isActive", __VlmValue__<bool>(device->GetCabSim()), vlm::device::fromDeviceSender());
}
