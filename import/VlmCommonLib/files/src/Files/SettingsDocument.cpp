/*
 * Loads a JSON settings object; when reading, parsing or the object check fails, it hands the path
 * to resetDamagedDocument and returns null.
 */
#include "Files/SettingsDocument.h"

#include "Files/DamagedFile.h"
#include "Files/DocumentText.h"
#include "Files/WholeFile.h"

namespace vlm::files
{
Json::Value readSettingsObject(const std::string& path, const std::string& what, std::string& keptAs)
{
    keptAs.clear();
    std::string text;
    Json::Value value;
    if (readWholeFile(path, text) && parseDocumentText(text, value) && value.isObject())
        return value;
    keptAs = resetDamagedDocument(path, what);
    return Json::Value();
}
} // namespace vlm::files
