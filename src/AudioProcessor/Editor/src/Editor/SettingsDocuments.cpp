#include "Editor/SettingsDocuments.h"

#include "Files/WholeFile.h"

#include <memory>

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
} // namespace

std::string settingText(const Json::Value& value)
{
    if (value.isNull())
        return {};
    if (value.isString())
        return value.asString();
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

Json::Value mergeUserSettings(Json::Value menu, const Json::Value& user)
{
    if (!user.isObject())
        return menu;
    forEachItem(menu, [&](const std::string& key, Json::Value& item) {
        if (user.isMember(key) && !settingText(user[key]).empty())
            item["value"] = user[key];
    });
    return menu;
}

Json::Value userSettingsOf(const Json::Value& document)
{
    Json::Value flat(Json::objectValue);
    Json::Value copy = document;
    forEachItem(copy, [&](const std::string& key, Json::Value& item) {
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
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string ignored;
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &ignored))
        return {};
    return value;
}
} // namespace vlm::editor
