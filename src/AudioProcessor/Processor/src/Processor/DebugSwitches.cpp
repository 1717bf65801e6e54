/*
 * Turns the user's debug document into three switches and those into bits for the log mask; a
 * failure while reading leaves them all off.
 */
#include "Processor/DebugSwitches.h"

#include "Files/DocumentText.h"
#include "Files/WholeFile.h"
#include "Log/VlmLog.h"

#include <json/json.h>

#include <string>

namespace vlm::processor
{
namespace
{
bool isTrue(const Json::Value& document, const char* key)
{
    const Json::Value& value = document[key];
    // The type is tested first because asBool would also convert numbers: a 1 in the document
    // leaves the switch off.
    return value.isBool() && value.asBool();
}
} // namespace

DebugSwitches readDebugSwitches(const juce::File& debugDocument)
{
    // A named pipe or a device in its place is never opened.
    std::string text;
    if (!vlm::files::readWholeFile(debugDocument.getFullPathName().toStdString(), text))
        return {};
    Json::Value document;
    // The object check has to come before isTrue, whose key lookup throws on an array or a string.
    if (!parseDocumentText(text, document) || !document.isObject())
        return {};
    return {isTrue(document, "DEBUG_LOG_ENABLE"), isTrue(document, "DEBUG_CMD_ENABLE"),
            isTrue(document, "DEBUG_FUNC_FLOW_ENABLE")};
}

int logTypesOf(const DebugSwitches& switches)
{
    // With log and funcFlow on, the result is kVlmLogLog | kVlmLogJs | kVlmLogFuncFlow; with all
    // off it is 0.
    int types = 0;
    if (switches.log)
        types |= kVlmLogLog | kVlmLogJs;
    if (switches.command)
        types |= kVlmLogCommand;
    if (switches.funcFlow)
        types |= kVlmLogFuncFlow;
    return types;
}
} // namespace vlm::processor
