/*
 * Lets the page try an amp without keeping it, and files downloaded amps in the library. A preview
 * opens a trial on the current amp, then either uploads the preset to the device's preview slot
 * or, with no device, reads it into the app's own chain. Stopping it uploads the player's chain
 * from t3Backup again or lets the trial restore the amp. The callback from previewEnded, given to
 * beginTrial, clears the "previewing" flag, and stoppingPreview keeps it from sending a second
 * notice.
 */
#include "AudioProcessorManager/AudioProcessorManagerNativeCommandHandler.h"
#include "AudioProcessorManager/CommandParams.h"
#include "AudioProcessorManager/DevicePresetUpload.h"

#include "DeviceContext.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandEditor.h"
#include "NativeCommandHandler/PageScript.h"
#include "Processor/VlmAudioProcessor.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/AppModel.h"
#include "VlmModel/DocumentText.h"

using vlm::ampcommands::asText;
using vlm::ampcommands::buildDevicePreset;
using vlm::ampcommands::connectedDevice;
using vlm::ampcommands::MigratePreset;
using vlm::ampcommands::styled;

namespace
{
const char* const kNewerVersionAlert = "The preset you are trying to load requires newer version of Mivo.";

// Each level is tested for being an object, as looking up a key in a string or number throws; a
// document without a usable meta yields an empty version.
std::string versionOf(const Json::Value& document)
{
    const Json::Value& meta = document.isObject() ? document["meta"] : Json::Value::nullSingleton();
    return meta.isObject() ? asText(meta["version"]) : std::string();
}

// The first device preset entry: its meta and template frame every preview.
Json::Value firstDeviceEntry(const DeviceContext& device)
{
    const std::vector<Json::Value> list = device.GetPresetList();
    return list.empty() ? Json::Value() : list.front();
}

// Uploads an amp's data to the device's preview slot and switches to it.
bool playOnPreviewSlot(const DeviceContext& device, const Json::Value& data)
{
    // With an empty device list this entry is null, and looking up "meta" or "template" in it
    // gives null again instead of failing.
    const Json::Value first = firstDeviceEntry(device);
    const auto bytes = buildDevicePreset(device, styled(data), styled(first["meta"]), styled(first["template"]));
    const int slot = device.GetPreviewSlotIndex();
    if (bytes.empty() || !device.UploadPreset(slot, 0, bytes))
        return false;
    device.SwitchPreset(slot, 0);
    return true;
}
} // namespace

void AudioProcessorManagerNativeCommandHandler::isPreviewingPreset(NativeContext& c)
{
    *c.result = previewing();
}

// The page can get three answers: "unsupported" for a version that is too new, false when the
// category is unknown or the save fails, and true once the amp is saved and listed.
void AudioProcessorManagerNativeCommandHandler::downloadPreset(NativeContext& c)
{
    const Json::Value& params = *c.params;
    VLM_LOG(kVlmLogLog, "param = %s", params.toStyledString().c_str());
    const Json::Value& doc = vlm::ampcommands::member(params, "data");
    if (!Amp2Model::isAmpVersionSupported(versionOf(doc)))
    {
        if (editor != nullptr)
            editor->showAlertMessage(kNewerVersionAlert);
        *c.result = "unsupported";
        return;
    }
    // The page writes "Custom" where the index has "custom". Just this one name is translated,
    // "Clean" stays "Clean", and the notice below returns the page's own spelling.
    const std::string sentCategory = vlm::ampcommands::textParam(params, "category");
    const std::string category = sentCategory == "Custom" ? "custom" : sentCategory;
    *c.result = false;
    // An amp filed under a category the index does not know would be lost.
    if (library().getC2CPath(category).empty())
    {
        VLM_LOG(kVlmLogError, "downloadPreset: unknown category %s", category.c_str());
        return;
    }
    // Anything but an object is replaced by null, whose lookups yield null rather than throw.
    const Json::Value& docObject = doc.isObject() ? doc : Json::Value::nullSingleton();
    const std::string newId = currentAmp().saveWithData(
        docObject["data"], docObject["meta"], docObject["template"], asText(docObject["bg"]), Amp2Model::kDownloadTag,
        vlm::ampcommands::textParam(params, "icon"), "", category);
    if (newId.empty())
        return;
    // Follows the save, so that a failed one leaves no entry in the category's list.
    library().insertAmpToPresetList(newId, category);
    *c.result = true;
    Json::Value notice(Json::objectValue);
    notice["id"] = newId;
    notice["category"] = sentCategory;
    notice["name"] = docObject["meta"].isObject() ? asText(docObject["meta"]["displayName"]) : std::string();
    notifyPage(vlm::page::notify("AmpDownloaded", notice));
}

// The parameter is the preset itself as JSON text, not an object with keys. Text that is no JSON
// object is answered with "PreviewStopped", so the page does not wait for a start. The result
// stays false until the preset really plays.
void AudioProcessorManagerNativeCommandHandler::previewPreset(NativeContext& c)
{
    *c.result = false;
    Json::Value preset;
    const std::string text = c.params->isString() ? c.params->asString() : std::string();
    if (!parseDocumentText(text, preset) || !preset.isObject())
    {
        notifyPage(vlm::page::postMessage("PreviewStopped"));
        return;
    }
    if (!Amp2Model::isAmpVersionSupported(versionOf(preset)))
    {
        if (editor != nullptr)
            editor->showAlertMessage(kNewerVersionAlert);
        return;
    }
    Amp2Model& amp = currentAmp();
    // A preview during a preview keeps the player's amp of the first one.
    const bool firstPreview = amp.trialKind() != AmpTrialKind::preview;
    // One trial at a time: an open tone-matching run refuses the preview.
    if (!amp.beginTrial(AmpTrialKind::preview, previewEnded()))
    {
        VLM_LOG(kVlmLogError, "PreviewPreset refused: a tone-matching run is open");
        return;
    }
    // Nothing plays. Without a device the player's amp comes back and the
    // preview ends; a device keeps playing what its preview slot holds.
    const auto nothingPlays = [&](const char* why) {
        // Three cases: without a device the trial ends with true, first preview or not. With a
        // device, a failed first preview ends it with false. A failed later one leaves the trial
        // open, because the slot still plays the preview before it.
        VLM_LOG(kVlmLogError, "%s", why);
        const bool device = connectedDevice() != nullptr;
        if (firstPreview || !device)
            amp.endTrial(!device);
    };
    if (const auto device = connectedDevice())
    {
        // Kept from the first preview on: this is the chain stopPreviewPreset sends to the device
        // afterwards.
        if (firstPreview)
            t3Backup = amp.playersAmp().chain;
        if (device->GetBinaryPresetConverter() == nullptr)
            return nothingPlays("PreviewPreset error, no preset converter");
        const Json::Value migrated = MigratePreset(preset["meta"], preset["data"]);
        if (migrated.isNull())
            return nothingPlays("PreviewPreset error, MigratePreset failed");
        if (!playOnPreviewSlot(*device, migrated))
            return nothingPlays("PreviewPreset error, the preview slot refused the preset");
        setPreviewing(true);
        notifyPage(vlm::page::postMessage("PreviewStarted"));
        *c.result = true;
        return;
    }
    const Json::Value migrated = MigratePreset(preset["meta"], preset["data"]);
    if (migrated.isNull())
        return nothingPlays("PreviewPreset error, MigratePreset failed");
    // Stays false when the read throws, so an exception and a plain refusal end the same way.
    bool read = false;
    try
    {
        read = amp.readChainAndFace(migrated, amp.getAmpId());
    }
    catch (const std::exception& error)
    {
        VLM_LOG(kVlmLogError, "PreviewPreset: %s", error.what());
    }
    if (!read)
        return nothingPlays("PreviewPreset error, the preset's chain could not be read");
    // The chain now stands in for the player's amp, which every store writes.
    amp.setTrialChainIsPlayers(false);
    setPreviewing(true);
    notifyPage(vlm::page::postMessage("PreviewStarted"));
    *c.result = true;
}

// The function returned may be called after this handler is gone. It therefore holds the app model
// by its own reference and checks the weak pointer before it touches the handler: the flag is
// cleared either way, the notice needs a living handler.
std::function<void()> AudioProcessorManagerNativeCommandHandler::previewEnded()
{
    AppModel& app = appModel();
    std::weak_ptr<int> handler = alive;
    return [this, &app, handler] {
        app.set("previewing", __VlmValue__<bool>(false), nullptr);
        if (!handler.expired() && !stoppingPreview)
            notifyPage(vlm::page::postMessage("PreviewStopped"));
    };
}

void AudioProcessorManagerNativeCommandHandler::stopPreviewPreset(NativeContext&)
{
    if (!previewing())
        return;
    Amp2Model& amp = currentAmp();
    const auto device = connectedDevice();
    // The player's chain goes back to the device before the trial ends. If that fails, the preview
    // stays open and the page can ask for the stop again.
    if (device != nullptr && (device->GetBinaryPresetConverter() == nullptr || !playOnPreviewSlot(*device, t3Backup)))
        return;
    // The notice is this stop's, whichever handler started the preview (one
    // of a window closed since).
    stoppingPreview = true;
    // True only without a device; with one, the upload above has already brought the player's
    // sound back.
    amp.endTrial(device == nullptr);
    stoppingPreview = false;
    notifyPage(vlm::page::postMessage("PreviewStopped"));
}
