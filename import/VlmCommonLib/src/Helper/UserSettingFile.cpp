/*
 * Reads and writes single values of the user-settings file. Getters go through storedValue and
 * replace a missing value with a default; setters go through storeValue, which rewrites the whole
 * object with one key changed. Nothing is cached, so each call works from what the file holds at
 * that moment.
 */
#include "Helper/UserSettingFile.h"

#include "Files/SettingsDocument.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"

namespace vlm::usersetting
{
namespace
{
std::string settingsPath()
{
    return MivoAmp2HelperInstance().userSettingFilePath();
}

Json::Value storedValue(const char* key)
{
    const Json::Value settings = readUserSettings();
    // Looking up a missing key in a const value yields null and inserts nothing, so null stands
    // for "not stored" in the getters.
    return settings.isObject() ? settings[key] : Json::Value();
}

bool storeValue(const char* key, const Json::Value& value, std::string* error)
{
    Json::Value settings = readUserSettings();
    // With no usable file the object starts empty, and the new file holds just this one key.
    if (!settings.isObject())
        settings = Json::Value(Json::objectValue);
    settings[key] = value;
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    // The documents folder may not exist yet on a first run.
    if (!ProductHelper::fileExistsAtPath(helper.docPath()))
        ProductHelper::createDirectoryAtPath(helper.docPath());
    return ProductHelper::writeJsonToFile(settings, settingsPath(), error);
}
} // namespace

Json::Value readUserSettings()
{
    // What an unreadable file held is kept beside it, and the defaults answer
    // until a writer makes a new file.
    std::string copy;
    const Json::Value settings = vlm::files::readSettingsObject(settingsPath(), "The user settings", copy);
    if (!copy.empty())
        VLM_LOG(kVlmLogError, "unreadable user settings kept as %s", copy.c_str());
    return settings;
}

bool alreadyShowHWSyncMsg()
{
    const Json::Value shown = storedValue(kAlreadyShowHWSyncMsg);
    // The type is tested first: a stored 1 or "true" counts as not shown.
    return shown.isBool() && shown.asBool();
}

std::string previousImportIrFolderPath()
{
    const Json::Value folder = storedValue(kPreviousImportIrFolderPath);
    return folder.isString() ? folder.asString() : MivoAmp2Helper::userDesktopPath();
}

Json::Value presetCustomBgPath()
{
    const Json::Value path = storedValue(kPresetCustomBgPath);
    // Any type but null is handed back as stored, so storing null brings the desktop folder back.
    return path.isNull() ? Json::Value(MivoAmp2Helper::userDesktopPath()) : path;
}

bool setAlreadyShowHWSyncMsg(bool shown, std::string* error)
{
    return storeValue(kAlreadyShowHWSyncMsg, shown, error);
}

bool setPreviousImportIrFolderPath(const std::string& folder, std::string* error)
{
    return storeValue(kPreviousImportIrFolderPath, folder, error);
}

bool setPresetCustomBgPath(const Json::Value& path, std::string* error)
{
    return storeValue(kPresetCustomBgPath, path, error);
}
} // namespace vlm::usersetting
