/*
 * Carries calls from the device side over to the editor. Each override wraps one editor method in
 * forwardToEditor, which reaches the editor through the link and turns an exception into a log
 * line. Holding the link and not the editor lets a call arrive after the editor has gone; it then
 * gets the fallback: null, false or an empty list.
 */
#include "Editor/VlmAmp2DeviceDelegation.h"

#include "Editor/EditorDeviceLink.h"
#include "Editor/VlmAudioEditor.h"
#include "Log/VlmLog.h"
#include "models/DeviceModel.h"

#include <ctime>
#include <exception>

namespace
{
// Runs the call with the editor; the answer stays `fallback` when the editor
// has gone or the call throws.
template <typename Answer, typename Call>
Answer forwardToEditor(EditorDeviceLink& link, const char* name, Answer fallback, Call call)
{
    // The fallback is in place before the call, so it is returned both when the call never runs
    // and when it throws before giving an answer.
    Answer answer = std::move(fallback);
    try
    {
        // The captures are references to locals, so with() must finish the call before it returns.
        link.with([&](VlmAudioEditor& editor) { answer = call(editor); });
    }
    catch (const std::exception& error)
    {
        VLM_LOG(kVlmLogError, "VlmAmp2DeviceDelegation::%s error, what = %s", name, error.what());
    }
    catch (...)
    {
        VLM_LOG(kVlmLogError, "VlmAmp2DeviceDelegation::%s error, an unknown exception", name);
    }
    return answer;
}

// The form for calls without an answer: void cannot be stored, so a dummy 0 goes through the other
// overload and is dropped.
template <typename Call>
void forwardToEditor(EditorDeviceLink& link, const char* name, Call call)
{
    forwardToEditor(link, name, 0, [&](VlmAudioEditor& editor) {
        call(editor);
        return 0;
    });
}
} // namespace

std::string VlmAmp2DeviceDelegation::BackupName()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r fills the caller's own buffer, where gmtime would share one between the device
    // threads.
    gmtime_r(&now, &utc);
    char text[32] = {};
    // Eight digits, a dash and six digits make 15 characters and the end mark, which fit the 32.
    // The fixed width also lets the names sort by time.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return std::string("Backup ") + text;
}

void VlmAmp2DeviceDelegation::OnDisconnect(DeviceContext* context)
{
    forwardToEditor(*editor, "OnDisconnect", [&](VlmAudioEditor& e) { e.OnT3isconnected(context); });
}

void VlmAmp2DeviceDelegation::OnStateChanged(DeviceContext* context)
{
    forwardToEditor(*editor, "OnStateChanged", [&](VlmAudioEditor& e) { e.OnT3StateChanged(context); });
}

void VlmAmp2DeviceDelegation::OnNotifyUIEvent(const std::string& eventName, const Json::Value& argument)
{
    forwardToEditor(*editor, "OnNotifyUIEvent", [&](VlmAudioEditor& e) { e.OnT3NotifyUIEvent(eventName, argument); });
}

Json::Value VlmAmp2DeviceDelegation::OnBackupPreset(const std::vector<Json::Value>& presets,
                                                    const vlmhw::DeviceModel& model) const
{
    return forwardToEditor(*editor, "OnBackupPreset", Json::Value(), [&](VlmAudioEditor& e) {
        return e.OnBackupRemotePreset(presets, BackupName(), model.GetDeviceModelName(), model.GetSerialNumber());
    });
}

std::vector<Json::Value> VlmAmp2DeviceDelegation::OnLoadBackupPreset(const vlmhw::DeviceModel& model,
                                                                     unsigned sessionId) const
{
    // An empty list may also mean that the editor has gone or the call threw; the caller cannot
    // tell these apart.
    return forwardToEditor(*editor, "OnLoadBackupPreset", std::vector<Json::Value>(), [&](VlmAudioEditor& e) {
        return e.OnLoadRemoteBackupPreset(model.GetDeviceModelName(), model.GetSerialNumber(),
                                          static_cast<unsigned>(model.GetPresetSlotCount()), sessionId);
    });
}

bool VlmAmp2DeviceDelegation::HasBackupPreset(const vlmhw::DeviceModel& model, unsigned sessionId) const
{
    return forwardToEditor(*editor, "HasBackupPreset", false, [&](VlmAudioEditor& e) {
        return e.HasRemoteBackupPreset(model.GetDeviceModelName(), model.GetSerialNumber(), sessionId);
    });
}

bool VlmAmp2DeviceDelegation::OnDeleteBackupPreset(const vlmhw::DeviceModel& model, const std::string& backupId) const
{
    // The backup is named by model and id here, while the per-device deletion below goes by model
    // and serial number.
    return forwardToEditor(*editor, "OnDeleteBackupPreset", false, [&](VlmAudioEditor& e) {
        return e.OnDeleteRemoteBackupPreset(model.GetDeviceModelName(), backupId);
    });
}

bool VlmAmp2DeviceDelegation::OnDeletePerDeviceBackupPreset(const vlmhw::DeviceModel& model) const
{
    return forwardToEditor(*editor, "OnDeletePerDeviceBackupPreset", false, [&](VlmAudioEditor& e) {
        return e.OnDeletePerDeviceBackupPreset(model.GetDeviceModelName(), model.GetSerialNumber());
    });
}

Json::Value VlmAmp2DeviceDelegation::GetDefaultPreset() const
{
    return forwardToEditor(*editor, "GetDefaultPreset", Json::Value(),
                   [](VlmAudioEditor& e) { return e.GetDefaultPresetForDeviceError(); });
}
