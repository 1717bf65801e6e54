#pragma once

#include <json/json.h>

#include <string>

// The user-settings file: a small JSON object in the documents folder
// (MivoAmp2Helper::userSettingFilePath()) holding three keys that several
// services share. Every reader reads the whole file; every writer reads it,
// sets its one key and writes the whole object back, so the others' keys
// survive. Nothing is removed.
namespace vlm::usersetting
{
inline constexpr const char* kAlreadyShowHWSyncMsg = "alreadyShowHWSyncMsg";
inline constexpr const char* kPreviousImportIrFolderPath = "previous_import_ir_folder_path";
inline constexpr const char* kPresetCustomBgPath = "preset_custom_bg_path";

// The file's object; null when the file is missing, unparsable or no object,
// or a folder or a loop of links is in its place. An unreadable file (a named
// pipe or a device at the path included, which is never opened) is moved
// aside as "<name>.<stamp>.bad" and the player told once that these settings
// were reset (Files/SettingsDocument.h).
Json::Value readUserSettings();

// False until a writer has stored true.
bool alreadyShowHWSyncMsg();
// The stored folder, or the user's desktop folder when none is stored.
std::string previousImportIrFolderPath();
// The value the page stored, or the desktop folder's path when none is stored.
Json::Value presetCustomBgPath();

// Writers; each answers whether the file was written, and logs and puts in
// `error` (when given) why not (a folder in the file's place, a full disk).
bool setAlreadyShowHWSyncMsg(bool shown, std::string* error = nullptr);
bool setPreviousImportIrFolderPath(const std::string& folder, std::string* error = nullptr);
bool setPresetCustomBgPath(const Json::Value& path, std::string* error = nullptr);
} // namespace vlm::usersetting
