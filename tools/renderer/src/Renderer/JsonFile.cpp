#include "Renderer/JsonFile.h"

#include <fstream>

bool readJsonFile(const std::string& path, Json::Value& document, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot open " + path;
        return false;
    }
    Json::CharReaderBuilder builder;
    std::string problems;
    if (!Json::parseFromStream(builder, in, &document, &problems))
    {
        error = "not valid JSON: " + path + "\n" + problems;
        return false;
    }
    return true;
}
