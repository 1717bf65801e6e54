#include "AudioProcessorManager/PageStore.h"

#include "Files/AtomicFile.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"

#include <filesystem>
#include <fstream>

namespace
{
std::string compactText(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}
} // namespace

PageStore::PageStore() : path(ProductHelper::pathConcat(MivoAmp2HelperInstance().docPath(), "pageStore.json")) {}

Json::Value PageStore::readAll() const
{
    std::ifstream file(path, std::ios::binary);
    Json::Value all(Json::objectValue);
    if (!file)
        return all;
    Json::CharReaderBuilder reader;
    std::string errors;
    Json::Value parsed;
    if (Json::parseFromStream(reader, file, &parsed, &errors) && parsed.isObject())
        return parsed;
    VLM_LOG(kVlmLogError, "the page store %s is unreadable: %s", path.c_str(), errors.c_str());
    return all;
}

bool PageStore::store(const std::string& key, const Json::Value& value)
{
    if (compactText(value).size() > maxValueBytes)
    {
        VLM_LOG(kVlmLogError, "page store: the value of %s is too large", key.c_str());
        return false;
    }
    const std::lock_guard<std::mutex> scope(lock);
    Json::Value all = readAll();
    all[key] = value;
    const std::string text = compactText(all);
    if (text.size() > maxStoreBytes)
    {
        VLM_LOG(kVlmLogError, "page store: storing %s would exceed the store's limit", key.c_str());
        return false;
    }
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::string error;
    if (vlm::files::writeFileAtomically(path, text, &error))
        return true;
    VLM_LOG(kVlmLogError, "page store: writing %s failed: %s", path.c_str(), error.c_str());
    return false;
}

Json::Value PageStore::read(const std::string& key) const
{
    const std::lock_guard<std::mutex> scope(lock);
    const Json::Value all = readAll();
    return all.isMember(key) ? all[key] : Json::Value();
}
