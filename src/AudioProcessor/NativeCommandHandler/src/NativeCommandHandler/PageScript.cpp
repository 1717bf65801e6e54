/*
 * Builds the text of calls on the page's `Native` object. Values pass through `encode`, which
 * replaces non-finite numbers, writes compact JSON and then escapes closing tags; `call` puts the
 * function name and brackets around the finished arguments.
 */
#include "NativeCommandHandler/PageScript.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

namespace vlm::page
{
namespace
{
std::string compactJson(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    // Empty indentation keeps the JSON on one line.
    builder["indentation"] = "";
    builder["emitUTF8"] = false; // non-ASCII as \uXXXX
    return Json::writeString(builder, value);
}

// "</script>" inside a literal would end a script element if the text ever
// went through an HTML parser.
std::string escapeClosingTags(std::string text)
{
    // The replacement is three characters long, so the search resumes after it: in "a</b" the
    // match is at 1, the text becomes "a<\/b" and the search goes on at 4. JSON reads "\/" as "/",
    // so the value is unchanged.
    for (std::size_t at = text.find("</"); at != std::string::npos; at = text.find("</", at + 3))
        text.replace(at, 2, "<\\/");
    return text;
}

std::string call(const char* function, const std::string& arguments)
{
    return std::string("Native.") + function + "(" + arguments + ")";
}
} // namespace

Json::Value withoutNonFinite(const Json::Value& value)
{
    // A finite number is returned as it is, so an integer stays an integer.
    if (value.isDouble())
        return std::isfinite(value.asDouble()) ? value : Json::Value();
    if (value.isArray())
    {
        Json::Value copy(Json::arrayValue);
        for (const Json::Value& element : value)
            copy.append(withoutNonFinite(element));
        return copy;
    }
    if (value.isObject())
    {
        // Members are kept with a null value, not dropped, so the page still finds every name.
        Json::Value copy(Json::objectValue);
        for (const std::string& name : value.getMemberNames())
            copy[name] = withoutNonFinite(value[name]);
        return copy;
    }
    return value;
}

std::string encode(const Json::Value& value)
{
    return escapeClosingTags(compactJson(withoutNonFinite(value)));
}

std::string notify(const std::string& event)
{
    return call("onNativeNotify", encode(event));
}

std::string notify(const std::string& event, const Json::Value& argument)
{
    return call("onNativeNotify", encode(event) + "," + encode(argument));
}

std::string resolve(const std::string& promiseId, const Json::Value& value)
{
    return call("resolve", encode(promiseId) + "," + encode(value));
}

std::string keepPromise(int id)
{
    return call("keepPromise", std::to_string(id));
}

std::string promiseAction(int id, const std::string& action, const Json::Value& value)
{
    return call("promiseAction", std::to_string(id) + "," + encode(action) + "," + encode(value));
}

std::string automationNotice(int index, float value)
{
    // "%f" would write "nan" or "inf", which are not JSON, so null stays for those.
    std::string number = "null";
    if (std::isfinite(value))
    {
        // Large enough for any float: sign, 39 digits, point, six decimals and the terminator take
        // 48 bytes.
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
        number = text;
    }
    // Joined by hand to keep the six decimals: index 3 and value 0.5 give
    // {"id":3,"value":0.500000}.
    return call("onNativeNotify", encode("audioProcessor.mainPanelParamChanged") + ",{\"id\":" +
                                      std::to_string(index) + ",\"value\":" + number + "}");
}

std::string alertMessage(const std::string& text)
{
    Json::Value argument(Json::objectValue);
    argument["message"] = text;
    argument["size"] = "lg";
    return notify("ShowAlertMessage", argument);
}
} // namespace vlm::page

namespace vlm::page
{
std::string postMessage(const std::string& type)
{
    Json::Value message(Json::objectValue);
    message["type"] = type;
    return call("onKelpioPostMessage", encode(message));
}
} // namespace vlm::page
