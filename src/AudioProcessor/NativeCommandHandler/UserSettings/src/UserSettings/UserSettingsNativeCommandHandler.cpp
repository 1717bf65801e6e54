/*
 * Connects three command names to the user-settings functions; the constructor does all the work,
 * and the lambdas keep no state, reading parameters and writing answers through the NativeContext.
 */
#include "UserSettings/UserSettingsNativeCommandHandler.h"

#include "Helper/UserSettingFile.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandParams.h"

UserSettingsNativeCommandHandler::UserSettingsNativeCommandHandler()
{
    functions.append({
        {"getPreviousImportIRFolderPath",
         [](NativeContext& context) { *context.result = vlm::usersetting::previousImportIrFolderPath(); }},
        {"GetPreviousCustomBgPath",
         [](NativeContext& context) {
             // asText turns a stored number or boolean into text and an object, a list or null
             // into the empty text, so the page gets a string here.
             const std::string folder = vlm::commands::asText(vlm::usersetting::presetCustomBgPath());
             VLM_LOG(kVlmLogLog, "result = %s", folder.c_str());
             *context.result = folder;
         }},
        // The page sends the folder as the whole parameter value. Null when
        // it is stored; the page shows why when it is not.
        {"SetPreviousCustomBgPath",
         [](NativeContext& context) {
             VLM_LOG(kVlmLogLog, "param = %s", context.params->toStyledString().c_str());
             std::string error;
             if (vlm::usersetting::setPresetCustomBgPath(*context.params, &error))
                 return;
             (*context.result)["rc"] = false;
             (*context.result)["description"] = "the folder could not be remembered: " + error;
         }},
    });
}
