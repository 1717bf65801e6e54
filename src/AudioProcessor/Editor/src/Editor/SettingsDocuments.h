#pragma once

#include <json/json.h>

#include <string>

// The settings documents: the menu ("settingsMenu.json" in the resources:
// groups, each {"items": [{"name", "value", ...}]}) and the user's values
// ("settings.json" in the documents folder: one flat object whose keys are
// "<group>.<item name>").
namespace vlm::editor
{
// A value's text form: a text as it is, a number or boolean as JSON writes
// it, null as "", anything else as its JSON text.
std::string settingText(const Json::Value& value);

// The menu with every item whose user key has a value of non-empty text
// form taking that value; other items keep the menu's.
Json::Value mergeUserSettings(Json::Value menu, const Json::Value& user);

// The flat user object of a merged document: every item whose value has a
// non-empty text form.
Json::Value userSettingsOf(const Json::Value& document);

// Why the document cannot be saved: the first item whose value its menu item
// does not allow, as "<item name>: <reason>"; empty when every value fits.
// A menu item's "kind" says what it takes: "choice" (one of its "choices",
// compared as text), "number" (a whole number from "min" to "max"),
// "switch" (true or false), "action" (its own value only); items without a
// kind, items the menu does not have and empty values (the menu's default)
// are accepted.
std::string settingsRefusal(const Json::Value& menu, const Json::Value& document);

// Reads a JSON file; null when it is missing or does not parse.
Json::Value readJsonFile(const std::string& path);

// Reads the user's values; null when the file is missing or unreadable. An
// unreadable file (no JSON, no object, a named pipe or a device, which is
// never opened) is moved aside as "<name>.<stamp>.bad" and the player told
// once that the settings were reset: the menu's values answer and the next
// save writes a new file (Files/SettingsDocument.h). A folder in the file's
// place answers the menu's values and makes saving fail with the reason.
Json::Value readUserSettingsFile(const std::string& path);
} // namespace vlm::editor
