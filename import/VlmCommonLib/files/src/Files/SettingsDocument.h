#pragma once

#include <json/json.h>

#include <string>

// The one reader of the small settings documents the program rewrites whole
// (the user-settings file, "settings.json"): each is one JSON object.
namespace vlm::files
{
// The object the document at `path` holds; null when there is none to read
// (no file, a folder, a loop of links) or it is no object. A file that is
// there and holds something else (a damaged text, a named pipe, a device) is
// set aside with a notice for the player (resetDamagedDocument, DamagedFile.h,
// with `what`) and `keptAs` gets the copy's path; otherwise `keptAs` is "".
Json::Value readSettingsObject(const std::string& path, const std::string& what, std::string& keptAs);
} // namespace vlm::files
