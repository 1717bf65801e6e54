/*
 * Checks, merges and flattens settings documents. On loading, mergeUserSettings lays the flat user
 * values over the menu; on saving, settingsRefusal checks the document against the menu and
 * userSettingsOf reduces it to the flat object that is stored. Values are judged by their text
 * from settingText, so the number 5 and the text "5" count as the same, and an empty text means
 * that no value was set.
 */
#include "Editor/SettingsDocuments.h"

#include "Files/DocumentText.h"
#include "Files/SettingsDocument.h"
#include "Files/WholeFile.h"
#include "Log/VlmLog.h"

namespace vlm::editor
{
namespace
{
// Calls `visit(key, item)` for every item of every group of a document.
template <class Visit>
void forEachItem(Json::Value& document, Visit visit)
{
    if (!document.isObject())
        return;
    for (const std::string& group : document.getMemberNames())
    {
        Json::Value& items = document[group]["items"];
        if (!document[group].isObject() || !items.isArray())
            continue;
        for (Json::Value& item : items)
            if (item.isObject() && item["name"].isString())
                visit(group + "." + item["name"].asString(), item);
    }
}
// Gives the first item of that name, or null. The pointer leads into `menu` and holds only while
// the menu lives unchanged.
const Json::Value* menuItem(const Json::Value& menu, const std::string& group, const std::string& name)
{
    if (!menu.isObject() || !menu[group].isObject() || !menu[group]["items"].isArray())
        return nullptr;
    for (const Json::Value& item : menu[group]["items"])
        if (item.isObject() && item["name"].isString() && item["name"].asString() == name)
            return &item;
    return nullptr;
}

// The whole text is a decimal integer of a sensible size.
bool wholeNumber(const std::string& text, long long& number)
{
    // Counts what follows an optional minus: "-12" gives 2, while "-" gives 0 and is refused.
    const std::size_t digits = text.size() - (text.size() > 0 && text[0] == '-' ? 1 : 0);
    // Twelve digits at most keep std::stoll from overflowing. The search starts behind the sign,
    // at index 1 for "-12", so a second minus or a plus is refused.
    if (digits == 0 || digits > 12 || text.find_first_not_of("0123456789", text.size() - digits) != std::string::npos)
        return false;
    number = std::stoll(text);
    return true;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Why `text` does not fit the menu item `rule`; empty when it does.
std::string refusalOf(const Json::Value& rule, const std::string& text)
{
    const std::string kind = rule["kind"].isString() ? rule["kind"].asString() : std::string();
    if (kind == "choice")
    {
        // The list for the message grows during the search: with the choices 1 and 2, the text 3
        // ends as "3" is not one of 1, 2.
        std::string listed;
        for (const Json::Value& choice : rule["choices"])
        {
            if (settingText(choice) == text)
                return {};
            listed += (listed.empty() ? "" : ", ") + settingText(choice);
        }
        return quoted(text) + " is not one of " + listed;
    }
    if (kind == "number")
    {
        long long number = 0;
        if (!wholeNumber(text, number))
            return quoted(text) + " is not a whole number";
        // A missing limit takes the number itself, so that side of the range cannot refuse it.
        const long long low = rule["min"].isIntegral() ? rule["min"].asInt64() : number;
        const long long high = rule["max"].isIntegral() ? rule["max"].asInt64() : number;
        if (number < low || number > high)
            return text + " is not from " + std::to_string(low) + " to " + std::to_string(high);
        return {};
    }
    // A JSON boolean is written as true or false, so a boolean and its text both pass.
    if (kind == "switch")
        return text == "true" || text == "false" ? std::string() : quoted(text) + " is neither on nor off";
    if (kind == "action")
        return text == settingText(rule["value"]) ? std::string() : "it cannot be changed";
    // A kind that is not listed above is accepted like an item without one.
    return {};
}
} // namespace

std::string settingsRefusal(const Json::Value& menu, const Json::Value& document)
{
    if (!document.isObject())
        return "the settings are not a document";
    for (const std::string& group : document.getMemberNames())
    {
        const Json::Value& items = document[group]["items"];
        if (!document[group].isObject() || !items.isArray())
            continue;
        for (const Json::Value& item : items)
        {
            if (!item.isObject() || !item["name"].isString())
                continue;
            const std::string name = item["name"].asString();
            const Json::Value* rule = menuItem(menu, group, name);
            const std::string text = settingText(item["value"]);
            if (rule == nullptr || text.empty())
                continue;
            // The first refusal ends the check, so later items are not looked at.
            const std::string why = refusalOf(*rule, text);
            if (!why.empty())
                return name + ": " + why;
        }
    }
    return {};
}

std::string settingText(const Json::Value& value)
{
    if (value.isNull())
        return {};
    if (value.isString())
        return value.asString();
    Json::StreamWriterBuilder builder;
    // An empty indentation writes the value on one line, which keeps the texts comparable.
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

Json::Value mergeUserSettings(Json::Value menu, const Json::Value& user)
{
    if (!user.isObject())
        return menu;
    forEachItem(menu, [&](const std::string& key, Json::Value& item) {
        // The key is one flat member name, not a path: the item "size" of the group "View" is
        // looked up as "View.size".
        if (user.isMember(key) && !settingText(user[key]).empty())
            item["value"] = user[key];
    });
    return menu;
}

Json::Value userSettingsOf(const Json::Value& document)
{
    Json::Value flat(Json::objectValue);
    // A copy is walked because forEachItem needs a document it may change, and looking up a
    // missing "items" adds a null member to it.
    Json::Value copy = document;
    forEachItem(copy, [&](const std::string& key, Json::Value& item) {
        // Values equal to the menu's are stored too, since nothing here compares them with the
        // menu.
        if (!settingText(item["value"]).empty())
            flat[key] = item["value"];
    });
    return flat;
}

Json::Value readJsonFile(const std::string& path)
{
    std::string text;
    if (!vlm::files::readWholeFile(path, text))
        return {};
    Json::Value value;
    if (!parseDocumentText(text, value))
        return {};
    return value;
}

Json::Value readUserSettingsFile(const std::string& path)
{
    std::string copy;
    const Json::Value value = vlm::files::readSettingsObject(path, "The settings", copy);
    if (!copy.empty())
        VLM_LOG(kVlmLogError, "unreadable settings kept as %s", copy.c_str());
    return value;
}
} // namespace vlm::editor
