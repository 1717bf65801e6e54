/*
 * Ties the command names the page sends to member functions, and gives background work a way to
 * reach a page that may not exist yet. The constructor fills the inherited `functions` table; the
 * command bodies behind it take a `NativeContext` and answer through it. Work that outlives its
 * command ends in `notifyWhenPageExists`, which gets the page from `waitForPage` and runs one
 * script in it. Both depend on `editor`, which is null until the owner sets it, and on `workers`,
 * whose ending is what breaks off a wait.
 */
#include "Remote/RemoteNativeCommandHandler.h"

#include "NativeCommandHandler/CommandEditor.h"
#include "NativeCommandHandler/PageScript.h"
#include "Webview/IWebview.h"

#include <chrono>

// Every entry is built from `this`, so the handler has to stay at its address while the table is
// in use. The atomic member already rules out copying it. `editor` is still null here, so nothing
// in the constructor may touch the page.
RemoteNativeCommandHandler::RemoteNativeCommandHandler()
{
    // The key is the exact text the page has to send, so changing one breaks its callers even
    // though the code still compiles. A new command needs both its declaration and a row here.
    // Members that take other arguments, such as `runFirmwareUpdate` or `sendReport`, have no row,
    // because they are called from C++ and not by name.
    functions.append({
        {"GetDevices", memberCommand(this, &RemoteNativeCommandHandler::getDevices)},
        {"Disconnect", memberCommand(this, &RemoteNativeCommandHandler::disconnect)},
        {"Connect", memberCommand(this, &RemoteNativeCommandHandler::connect)},
        {"FactoryDefault", memberCommand(this, &RemoteNativeCommandHandler::factoryDefault)},
        {"GetCurrentPresetSlot", memberCommand(this, &RemoteNativeCommandHandler::getCurrentPresetSlot)},
        {"LoadPreset", memberCommand(this, &RemoteNativeCommandHandler::loadPreset)},
        {"SavePreset", memberCommand(this, &RemoteNativeCommandHandler::savePreset)},
        {"SavePresetWithId", memberCommand(this, &RemoteNativeCommandHandler::savePresetWithId)},
        {"SaveHwPresetToSw", memberCommand(this, &RemoteNativeCommandHandler::saveHwPresetToSw)},
        {"PanelOfAmp", memberCommand(this, &RemoteNativeCommandHandler::panelOfAmp)},
        {"DataUrlOfAmpIcon", memberCommand(this, &RemoteNativeCommandHandler::dataUrlOfAmpIcon)},
        {"NameOfAmp", memberCommand(this, &RemoteNativeCommandHandler::nameOfAmp)},
        {"GetCategories", memberCommand(this, &RemoteNativeCommandHandler::getCategories)},
        {"UpdateDeviceName", memberCommand(this, &RemoteNativeCommandHandler::updateDeviceName)},
        {"GetBootloaderVersion", memberCommand(this, &RemoteNativeCommandHandler::getBootloaderVersion)},
        {"GetCurrentFirmwareVersion", memberCommand(this, &RemoteNativeCommandHandler::getCurrentFirmwareVersion)},
        {"UpdateFirmware", memberCommand(this, &RemoteNativeCommandHandler::updateFirmware)},
        {"BackupAllPresets", memberCommand(this, &RemoteNativeCommandHandler::backupAllPresets)},
        {"GetAllBackupPresets", memberCommand(this, &RemoteNativeCommandHandler::getAllBackupPresets)},
        {"DeleteBackupPresets", memberCommand(this, &RemoteNativeCommandHandler::deleteBackupPresets)},
        {"RestoreBackupPresets", memberCommand(this, &RemoteNativeCommandHandler::restoreBackupPresets)},
        {"ReportErrorDataToBackend", memberCommand(this, &RemoteNativeCommandHandler::reportErrorDataToBackend)},
        {"GetDeviceMIDICCSettings", memberCommand(this, &RemoteNativeCommandHandler::getDeviceMIDICCSettings)},
        {"UpdateDeviceMIDICCSettings", memberCommand(this, &RemoteNativeCommandHandler::updateDeviceMIDICCSettings)},
        {"GetDeviceMIDIPCSettings", memberCommand(this, &RemoteNativeCommandHandler::getDeviceMIDIPCSettings)},
        {"UpdateDeviceMIDIPCSettings", memberCommand(this, &RemoteNativeCommandHandler::updateDeviceMIDIPCSettings)},
        {"GetDeviceCustomSwitches", memberCommand(this, &RemoteNativeCommandHandler::getDeviceCustomSwitches)},
        {"SetDeviceCustomSwitch", memberCommand(this, &RemoteNativeCommandHandler::setDeviceCustomSwitch)},
        {"GetParameters", memberCommand(this, &RemoteNativeCommandHandler::getParameters)},
        {"SetParameter", memberCommand(this, &RemoteNativeCommandHandler::setParameter)},
        {"RenamePreset", memberCommand(this, &RemoteNativeCommandHandler::renamePreset)},
        {"ExchangeBlock", memberCommand(this, &RemoteNativeCommandHandler::exchangeBlock)},
        {"ReorderPreset", memberCommand(this, &RemoteNativeCommandHandler::reorderPreset)},
        {"ExchangePreset", memberCommand(this, &RemoteNativeCommandHandler::exchangePreset)},
        {"GetTransformerData", memberCommand(this, &RemoteNativeCommandHandler::getTransformerData)},
        {"GetSerialNumber", memberCommand(this, &RemoteNativeCommandHandler::getSerialNumber)},
        {"GetDeviceType", memberCommand(this, &RemoteNativeCommandHandler::getDeviceType)},
        {"UpdateVolumes", memberCommand(this, &RemoteNativeCommandHandler::updateVolumes)},
        {"GetVolumes", memberCommand(this, &RemoteNativeCommandHandler::getVolumes)},
        {"SaveVolumes", memberCommand(this, &RemoteNativeCommandHandler::saveVolumes)},
        {"NeedVolumeSave", memberCommand(this, &RemoteNativeCommandHandler::needVolumeSave)},
        {"HasAmpMatchData", memberCommand(this, &RemoteNativeCommandHandler::hasAmpMatchData)},
        {"SetMidiThruMode", memberCommand(this, &RemoteNativeCommandHandler::setMidiThruMode)},
        {"GetMidiThruMode", memberCommand(this, &RemoteNativeCommandHandler::getMidiThruMode)},
    });
}

// Blocks the calling thread with no time limit of its own: only a page or the end of the workers
// lets it return. The result is a plain pointer the caller does not own.
IWebview* RemoteNativeCommandHandler::waitForPage()
{
    // The page is made shortly after the editor; a notice raised before it
    // waits instead of being lost.
    IWebview* page = editor->webview();
    // The first look comes before any pause, so an existing page costs no delay. With looks at
    // about 0, 1, 2 and 3 seconds, a page made after 2.5 seconds is found at the fourth.
    while (page == nullptr)
    {
        // A false result means the workers are ending. Returning at once, without another look at
        // the editor, lets the thread finish instead of holding up whoever ends it.
        if (!workers.pause(std::chrono::seconds(1)))
            return nullptr;
        page = editor->webview();
    }
    return page;
}

// True means the script was handed to the page, not that the page acted on it: what
// `evaluateScript` returns is dropped.
bool RemoteNativeCommandHandler::notifyWhenPageExists(const std::string& event, const Json::Value& argument)
{
    IWebview* page = waitForPage();
    // Null comes back only when the workers are ending, so the notice is dropped here and not kept
    // for later.
    if (page == nullptr)
        return false;
    // The pointer stays good between the wait and this call because the editor ends the workers
    // before its page goes. Changing that order would leave a worker calling into a destroyed
    // page.
    page->evaluateScript(vlm::page::notify(event, argument));
    return true;
}
