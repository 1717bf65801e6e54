#pragma once

#include "Editor/VlmAudioEditor.h"

#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

// The user's settings document for one test: members set through it, the
// document as it was put back (or removed) when the object goes.
class UserSettingsDocument
{
public:
    UserSettingsDocument() : file(VlmAudioEditor::settingsJsonPathInDoc())
    {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return;
        std::stringstream text;
        text << in.rdbuf();
        before = text.str();
    }
    ~UserSettingsDocument()
    {
        std::error_code ignored;
        if (before)
            write(*before);
        else
            std::filesystem::remove(file, ignored);
    }
    UserSettingsDocument(const UserSettingsDocument&) = delete;
    UserSettingsDocument& operator=(const UserSettingsDocument&) = delete;

    void set(const char* key, const Json::Value& value)
    {
        Json::Value settings;
        std::ifstream in(file, std::ios::binary);
        if (!in || !Json::Reader().parse(in, settings) || !settings.isObject())
            settings = Json::Value(Json::objectValue);
        in.close();
        settings[key] = value;
        write(settings.toStyledString());
    }

    // The document holds exactly this text (which need not be an object).
    void replaceWith(const std::string& text) const { write(text); }

private:
    void write(const std::string& text) const
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    std::filesystem::path file;
    std::optional<std::string> before;
};
