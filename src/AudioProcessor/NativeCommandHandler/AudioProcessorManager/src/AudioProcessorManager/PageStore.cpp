/*
 * Reads the whole JSON file anew on each call and keeps no copy in memory, so the file is the
 * single truth. A store adds its key to what the file holds, measures the compact text and writes
 * that text back. The mutex spans this read, change and write, so two stores cannot lose each
 * other's key.
 */
#include "AudioProcessorManager/PageStore.h"

#include "Files/AtomicFile.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"
#include "VlmModel/DocumentText.h"

#include <filesystem>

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

// Takes no lock itself: both callers already hold the mutex, which is not recursive.
Json::Value PageStore::readAll() const
{
    Json::Value parsed;
    if (!std::filesystem::exists(path))
        return Json::Value(Json::objectValue);
    if (parseDocumentFile(path, parsed) && parsed.isObject())
        return parsed;
    // Refusing every store would lock the page out for good: start afresh.
    VLM_LOG(kVlmLogError, "the page store %s is unreadable", path.c_str());
    return Json::Value(Json::objectValue);
}

bool PageStore::store(const std::string& key, const Json::Value& value)
{
    // A value of exactly the limit still passes.
    if (compactText(value).size() > maxValueBytes)
    {
        VLM_LOG(kVlmLogError, "page store: the value of %s is too large", key.c_str());
        return false;
    }
    const std::lock_guard<std::mutex> scope(lock);
    Json::Value all = readAll();
    all[key] = value;
    // Measured after the key is replaced, so the old value's bytes no longer count.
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
    // A stored null and a missing key look the same to the caller.
    return all.isMember(key) ? all[key] : Json::Value();
}
