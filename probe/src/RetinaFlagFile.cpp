#include "RetinaFlagFile.h"

#include "MivoAmpHelper.h"
#include "ProbeLog.h"
#include "StyledJson.h"

#include "Files/DocumentText.h"

#include <json/json.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

namespace
{
const char* const kCompanyName = "Velmora";
const char* const kProductName = "MIVO_Amp2";
const char* const kRetinaCheckFileName = ".vlmmivoamp2_check_retina";
const char* const kMember = "IsRetinaDisplay";

// The stored state as the application reads it. A top-level value that is not
// an object, or a member that is text, an array or an object, counts as false.
bool storedState(const Json::Value& document)
{
    if (!document.isObject())
        return false;
    const Json::Value& value = document[kMember];
    if (value.isBool() || value.isNumeric())
        return value.asBool();
    return false;
}

// The user's configuration folder, as the application finds it: an absolute
// $XDG_CONFIG_HOME, else JUCE's application-data folder (~/.config), which
// does not look at the variable.
std::string userApplicationDataPath()
{
    if (const char* configHome = std::getenv("XDG_CONFIG_HOME"); configHome != nullptr && configHome[0] == '/')
        return configHome;
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getFullPathName().toStdString();
}
} // namespace

std::string retinaFlagFilePath()
{
    const std::string appData = userApplicationDataPath();
    return MivoAmpHelper::pathConcat(
        MivoAmpHelper::pathConcat(MivoAmpHelper::pathConcat(appData, kCompanyName), kProductName),
        kRetinaCheckFileName);
}

void updateCheckRetinaFile(bool isRetinaDisplay)
{
    const std::string path = retinaFlagFilePath();
    VlmLogWithSrcLocation(__FILE__, __LINE__, "checkRetinaFlagFile: %s", path.c_str());

    Json::Value document;
    if (MivoAmpHelper::fileExistsAtPath(path))
    {
        const std::string text = MivoAmpHelper::dataWithContentsOfFile(path);
        parseDocumentText(text, document);
        if (storedState(document) == isRetinaDisplay)
            return;
        // A document we cannot add a member to is replaced by a fresh object.
        if (!document.isObject())
            document = Json::Value(Json::objectValue);
    }
    document[kMember] = isRetinaDisplay;
    MivoAmpHelper::writeDataToFile(styledJson(document), path);
}
