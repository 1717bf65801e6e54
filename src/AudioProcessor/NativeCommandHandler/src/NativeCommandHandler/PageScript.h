#pragma once

#include <json/json.h>

#include <string>

// The one builder of the script calls native code sends to the page's
// `Native` object. Every value is JSON-encoded, event names and texts
// included, so no text that came from a user, a file or a device can end a
// string early or inject script: quotes and backslashes are escaped, every
// non-ASCII character becomes \uXXXX (so U+2028 cannot break a literal) and
// "</" becomes "<\/". A number that is not finite becomes null.
namespace vlm::page
{
// The value as one line of JSON, with the rules above.
std::string encode(const Json::Value& value);

// A copy of the value with every non-finite number replaced by null.
Json::Value withoutNonFinite(const Json::Value& value);

// Native.onNativeNotify("<event>")
std::string notify(const std::string& event);
// Native.onNativeNotify("<event>",<argument>)
std::string notify(const std::string& event, const Json::Value& argument);
// Native.resolve("<promise id>",<value>): the late answer of a command the
// page sent with a promise id.
std::string resolve(const std::string& promiseId, const Json::Value& value);
// Native.keepPromise(<id>)
std::string keepPromise(int id);
// Native.promiseAction(<id>,"<action>",<value>)
std::string promiseAction(int id, const std::string& action, const Json::Value& value);

// The host-automation notice: Native.onNativeNotify(
// "audioProcessor.mainPanelParamChanged",{"id":<index>,"value":<value>}),
// the value with six decimals as printf's "%f" writes it (0.500000).
std::string automationNotice(int index, float value);

// The page's alert: Native.onNativeNotify("ShowAlertMessage",
// {"message":<text>,"size":"lg"}).
std::string alertMessage(const std::string& text);

// Native.onKelpioPostMessage({"type":<type>}): the preset-sharing page's
// messages ("PreviewStarted", "PreviewStopped").
std::string postMessage(const std::string& type);
} // namespace vlm::page
