#pragma once

#include "NativeCommandHandler/FileChooser.h"
#include "NativeCommandHandler/OutsidePathPolicy.h"

#include <json/json.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <string>

namespace juce
{
class Component;
}
class IWebview;
class VlmAudioProcessor;

// What the command handlers use of the editor that registers them. The
// editor lives above the command libraries and implements this; a handler
// sees only this face, so a handler test may give a small fake.
class ICommandEditor
{
public:
    virtual ~ICommandEditor() = default;

    // ---- what the commands work on ----
    virtual VlmAudioProcessor* getProcessor() const = 0;
    // Which paths from the page may be read or written.
    virtual OutsidePathPolicy& pathPolicy() = 0;
    // Runs the whole router for `command` on the message thread and returns
    // when it has finished.
    virtual void RunInMessageLoop(const std::string& command, const Json::Value& params, Json::Value& result) = 0;

    // ---- the page ----
    // Null until the page exists.
    virtual IWebview* webview() const = 0;
    // Dropped while there is no page.
    virtual void notifyPage(const std::string& script) const = 0;
    virtual void showAlertMessage(const std::string& text) const = 0;
    // Repaints the page once, a second after the last call.
    virtual void repaintPageSoon() = 0;
    virtual bool getIsEditorVisible() const = 0;
    // The editor's window component, which dialogs stand over.
    virtual juce::Component& component() = 0;
    // Sends {"notify": event, "tid", "param": param} to every command socket
    // session. Any thread.
    virtual bool broadcastNotice(const std::string& event, const Json::Value& param) const = 0;
    // Runs a call later on the message thread with this editor, unless the
    // editor has gone by then. The returned function may be kept and called
    // from any thread; getting it needs the editor alive.
    using LaterCall = std::function<void(std::function<void(ICommandEditor&)> call)>;
    virtual LaterCall laterOnMessageThread() const = 0;

    // ---- the desktop ----
    // Null when the page's file dialogs are to be cancelled.
    virtual IFileChooser* fileChooser() const = 0;
    // Starts a program without a shell and without waiting; false when it
    // did not start or there is no way to start one.
    virtual bool startProcess(const juce::StringArray& arguments) const = 0;
    // Does nothing where there is no clipboard.
    virtual void copyToClipboard(const std::string& text) const = 0;

    // ---- settings ----
    // The settings menu merged with the user's values.
    virtual Json::Value loadSettings() = 0;
    // False, with the reason in `refusal`, when a value does not fit its menu
    // item or the file cannot be written.
    virtual bool saveSettings(const Json::Value& document, std::string* refusal) = 0;
    // The user's stored values alone ("settings.json", one flat object);
    // null when missing or unreadable.
    virtual Json::Value userSettings() const = 0;

    // ---- amps and the device ----
    // The bundle's amp the player falls back to.
    virtual const std::string& defaultAmpId() const = 0;
    // The chain's "mivo.cab2" follows the device's cabinet-simulation switch.
    virtual void switchCabFxByCabSim() = 0;
    // Device events are held back while a device command runs. Any thread.
    virtual void setDeviceEventsEnabled(bool enabled) = 0;
};
