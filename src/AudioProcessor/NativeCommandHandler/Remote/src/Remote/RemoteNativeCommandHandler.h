#pragma once

#include "ChainCommands/CommandWorkers.h"
#include "NativeCommandHandler/NativeCommandHandler.h"
#include "Remote/ErrorReportSettings.h"
#include "Remote/FirmwareSettings.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class HardwareDeviceContext;
class IWebview;
class ICommandEditor;

// The prefix "Remote": the page's door to the connected hardware device
// (list, connect, eject, firmware, preset slots, backups, error report).
// Commands that talk to the device for long answer at once and finish on the
// handler's workers, which hold the device context by shared reference and
// end with one notice to the page. The editor ends the workers before its
// page goes (`endWorkers`): a worker waiting for the page then gives up.
class RemoteNativeCommandHandler : public NativeCommandHandler
{
public:
    RemoteNativeCommandHandler();

    // Set by the editor right after construction.
    ICommandEditor* editor = nullptr;
    // Firmware downloads and flashing; tests shorten the waits and trust their server.
    FirmwareSettings firmware;
    // The error report's service; tests point it at their server.
    ErrorReportSettings errorReport;

    void endWorkers() { workers.endAll(); }

private:
    // ---- device connection and firmware ----
    void getDevices(NativeContext& context);
    void disconnect(NativeContext& context);
    void connect(NativeContext& context);
    void factoryDefault(NativeContext& context);
    void updateDeviceName(NativeContext& context);
    void getBootloaderVersion(NativeContext& context);
    void getCurrentFirmwareVersion(NativeContext& context);
    void updateFirmware(NativeContext& context);
    void runFirmwareUpdate(std::shared_ptr<HardwareDeviceContext> device, const std::string& url);
    // ---- preset slots ----
    void getCurrentPresetSlot(NativeContext& context);
    void loadPreset(NativeContext& context);
    void savePreset(NativeContext& context);
    void savePresetWithId(NativeContext& context);
    void saveHwPresetToSw(NativeContext& context);
    void panelOfAmp(NativeContext& context);
    void dataUrlOfAmpIcon(NativeContext& context);
    void nameOfAmp(NativeContext& context);
    void getCategories(NativeContext& context);
    void recordLoadFailure(int type, int model, const Json::Value& entry);
    // ---- backups ----
    void backupAllPresets(NativeContext& context);
    void getAllBackupPresets(NativeContext& context);
    void deleteBackupPresets(NativeContext& context);
    void restoreBackupPresets(NativeContext& context);
    // ---- error report ----
    void reportErrorDataToBackend(NativeContext& context);
    // ---- MIDI maps, block values, preset order, device facts ----
    void getDeviceMIDICCSettings(NativeContext& context);
    void updateDeviceMIDICCSettings(NativeContext& context);
    void getDeviceMIDIPCSettings(NativeContext& context);
    void updateDeviceMIDIPCSettings(NativeContext& context);
    void getDeviceCustomSwitches(NativeContext& context);
    void setDeviceCustomSwitch(NativeContext& context);
    void getParameters(NativeContext& context);
    void setParameter(NativeContext& context);
    void renamePreset(NativeContext& context);
    void exchangeBlock(NativeContext& context);
    void reorderPreset(NativeContext& context);
    void exchangePreset(NativeContext& context);
    void runPresetExchange(std::shared_ptr<HardwareDeviceContext> device, int fromType, int fromModel, int toType,
                           int toModel);
    void getTransformerData(NativeContext& context);
    void getSerialNumber(NativeContext& context);
    void getDeviceType(NativeContext& context);
    void updateVolumes(NativeContext& context);
    void getVolumes(NativeContext& context);
    void saveVolumes(NativeContext& context);
    void needVolumeSave(NativeContext& context);
    void hasAmpMatchData(NativeContext& context);
    void setMidiThruMode(NativeContext& context);
    void getMidiThruMode(NativeContext& context);
    // Posts the report, uploads the files the service asks for; true when one was uploaded.
    bool sendReport(const std::string& report, const std::vector<std::string>& files, const std::string& apiKey,
                    const ErrorReportSettings& service);

    // Waits for the page, looking once a second; null when the workers are ending.
    IWebview* waitForPage();
    // Waits for the page (a second between looks) and sends it the notice;
    // false, with nothing sent, when the workers are ending.
    bool notifyWhenPageExists(const std::string& event, const Json::Value& argument);
    // The device's slot entry for (type, model) as the read commands answer it.
    void answerFromSlot(NativeContext& context, const std::function<Json::Value(const Json::Value&)>& pick) const;

    std::atomic<bool> restoring{false};
    CommandWorkers workers;
};
