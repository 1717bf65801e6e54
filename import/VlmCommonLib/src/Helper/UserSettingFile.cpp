#include "Helper/UserSettingFile.h"

#include "Files/DamagedFile.h"
#include "Files/DocumentText.h"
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

// What an unreadable file held is kept beside it, and the defaults answer
// until a writer makes a new file.
void setAsideUnreadableFile(const std::string& path)
{
    const std::string copy = vlm::files::resetDamagedDocument(path, "The user settings");
    if (!copy.empty())
        VLM_LOG(kVlmLogError, "unreadable user settings kept as %s", copy.c_str());
}

Json::Value storedValue(const char* key)
{
    const Json::Value settings = readUserSettings();
    return settings.isObject() ? settings[key] : Json::Value();
}

bool storeValue(const char* key, const Json::Value& value)
{
    Json::Value settings = readUserSettings();
    if (!settings.isObject())
        settings = Json::Value(Json::objectValue);
    settings[key] = value;
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    // The documents folder may not exist yet on a first run.
    if (!ProductHelper::fileExistsAtPath(helper.docPath()))
        ProductHelper::createDirectoryAtPath(helper.docPath());
    return ProductHelper::writeJsonToFile(settings, settingsPath());
}
} // namespace

Json::Value readUserSettings()
{
    const std::string path = settingsPath();
    std::string text;
    if (!ProductHelper::readFileAsData(path, text))
        return Json::Value();
    Json::Value settings;
    if (parseDocumentText(text, settings) && settings.isObject())
        return settings;
    setAsideUnreadableFile(path);
    return Json::Value();
}

bool alreadyShowHWSyncMsg()
{
    const Json::Value shown = storedValue(kAlreadyShowHWSyncMsg);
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
    return path.isNull() ? Json::Value(MivoAmp2Helper::userDesktopPath()) : path;
}

bool setAlreadyShowHWSyncMsg(bool shown)
{
    return storeValue(kAlreadyShowHWSyncMsg, shown);
}

bool setPreviousImportIrFolderPath(const std::string& folder)
{
    return storeValue(kPreviousImportIrFolderPath, folder);
}

bool setPresetCustomBgPath(const Json::Value& path)
{
    return storeValue(kPresetCustomBgPath, path);
}
} // namespace vlm::usersetting
