/*
 * Parses a section text and resets the caller's document to null whenever it returns false.
 */
#include "HeadPresetJson.h"

#include "PresetJsonKinds.h"

namespace vlmhw
{
bool parseHeadSectionText(const std::string& text, Json::Value& document)
{
    if (!parsePresetJson(text, document) || !document.isObject())
    {
        document = Json::Value();
        return false;
    }
    return true;
}
} // namespace vlmhw
