#pragma once

#include <json/json.h>

#include <initializer_list>
#include <string>
#include <vector>

// Product-neutral path and file utilities. No state: every member is static.
// Paths are absolute UTF-8 texts. Writers replace whole files atomically and
// refuse paths at the top level of the file system (see isChangeablePath),
// which is where a path built from an empty folder name ends up.
class ProductHelper
{
public:
    // Path joining.
    static void appendBackslashToPath(std::string& path);
    static std::string pathConcat(std::string first, std::string second);
    static std::string pathConcat(std::string base, std::vector<std::string> parts);
    static std::string pathConcatV2(std::string base, std::initializer_list<std::string> parts);

    // Locations and identifiers.
    static std::string userDesktopPath();
    static std::string bundlePath();
    static std::string systemTempPath();
    static std::string bundleFactoryDefaultLocalPresets();
    static std::string iso8601Time();
    static std::string getUUID();

    // File operations; each logs its failures.
    static bool fileExistsAtPath(std::string path);
    static bool createDirectoryAtPath(std::string path);
    static bool createFileAtPath(std::string path);
    static bool copyItemAtPath(std::string from, std::string to);
    static bool removeItemAtPath(std::string path);
    static bool fileRename(std::string oldName, std::string newName);
    // Copies each sub-folder of `from` into `to`; an existing same-named
    // folder is replaced when `overwrite` is set and left untouched otherwise.
    static void copySubfolders(std::string from, std::string to, bool overwrite);
    // Puts each item (file or folder) of each sub-folder of `from` back into
    // the same-named sub-folder of `to`, replacing that one item; whatever
    // else those folders hold (the player's own items) stays. True when
    // every item was put back.
    static bool restoreItemsOfSubfolders(std::string from, std::string to);

    // Whole-file input and output.
    static std::string dataWithContentsOfFile(std::string path);
    static bool readFileAsData(std::string path, std::string& data);
    // False, logged, with the reason in `error` (when given), when not written.
    static bool writeJsonToFile(const Json::Value& value, const std::string& path, std::string* error = nullptr);
    static bool writeDataToFile(const std::string& text, const std::string& path);
    static bool writeDataToFile(const unsigned char* data, unsigned long length, const std::string& path);
};
