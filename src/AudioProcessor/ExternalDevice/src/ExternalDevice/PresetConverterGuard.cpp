/*
 * Downloads a slot's binary preset and decodes it into one document on the calling thread. An
 * exception from the decoder is logged and leads to Failed, which writes the raw bytes to a dump
 * file and answers with the delegation's default preset, marked as corrupted. That default is kept
 * in a process-wide cache guarded by its own mutex, so a run of damaged slots need not ask the
 * delegation for each one.
 */
#include "ExternalDevice/PresetConverterGuard.h"

#include "ExternalDevice/VlmDeviceManager.h"
#include "Helper/ProductHelper.h"
#include "Log/VlmLog.h"

#include <exception>
#include <memory>
#include <mutex>

namespace
{
// The default preset is asked for once per delegation: a later failure gets
// a copy. A new delegation (a new editor) is asked again.
struct DefaultPresetCache
{
    std::mutex mutex;
    // Weak, so the cache doesn't keep the delegation alive. Once that one is gone, lock() gives
    // null and can't equal a new delegation, even one at the same address.
    std::weak_ptr<VlmDeviceDelegation> askedOf;
    bool built = false;
    Json::Value preset;
};

DefaultPresetCache& defaultPresetCache()
{
    // Built on first use; the language makes that initialisation thread-safe.
    static DefaultPresetCache cache;
    return cache;
}
} // namespace

PresetConverterGuard::PresetConverterGuard(std::string dumpFolder, Json::Value header)
    : dumpFolder(std::move(dumpFolder)), header(std::move(header))
{
}

Json::Value PresetConverterGuard::Decode(const vlmhw::VlmBinaryPresetConverter& converter,
                                         const std::vector<unsigned char>& bytes)
{
    Json::Value document(Json::objectValue);
    document["data"] = converter.GetDataJson(bytes);
    document["meta"] = converter.GetMetaJson(bytes);
    document["template"] = converter.GetTemplateJson(bytes);
    return document;
}

Json::Value PresetConverterGuard::GetPreset(vlmhw::DeviceModel& model, const vlmhw::VlmBinaryPresetConverter& converter,
                                            std::size_t type, std::size_t modelIndex) const
{
    // Outside the try block: an exception from the download itself reaches the caller and leaves
    // no dump.
    const std::vector<unsigned char> bytes = model.DownloadPreset(static_cast<int>(modelIndex), static_cast<int>(type));
    // No bytes means there is nothing to decode or dump, so the slot gives null rather than the
    // default preset.
    if (bytes.empty())
        return Json::Value();
    try
    {
        return Decode(converter, bytes);
    }
    catch (const std::exception& error)
    {
        VLM_LOG(kVlmLogError, "PresetConverterGuard::GetPreset error, an exception has been caught, what = %s",
                error.what());
    }
    catch (...)
    {
        VLM_LOG(kVlmLogError, "PresetConverterGuard::GetPreset error, an unknown exception has been caught");
    }
    return Failed(type, modelIndex, bytes);
}

Json::Value PresetConverterGuard::Failed(std::size_t type, std::size_t modelIndex,
                                         const std::vector<unsigned char>& preset) const
{
    // A dump that can't be written for want of a folder doesn't hold back the default preset.
    GenerateDumpFile(type, modelIndex, preset);
    return GetDefultPresetOnFailed();
}

void PresetConverterGuard::GenerateDumpFile(std::size_t type, std::size_t modelIndex,
                                            const std::vector<unsigned char>& preset) const
{
    if (dumpFolder.empty())
    {
        VLM_LOG(kVlmLogError, "m_dumpFileFolderPath is empty !");
        return;
    }
    Json::Value bytes(Json::arrayValue);
    // Each byte becomes a number from 0 to 255, so the array keeps the exact content and length.
    for (unsigned char byte : preset)
        bytes.append(static_cast<int>(byte));
    Json::Value dump(Json::objectValue);
    dump["preset binary"] = bytes;
    // Type 1, model 2 gives "type1_model2.json"; the name holds nothing else, so a repeated
    // failure of a slot uses the same one.
    const std::string name = "type" + std::to_string(type) + "_model" + std::to_string(modelIndex) + ".json";
    ProductHelper::writeJsonToFile(dump, ProductHelper::pathConcat(dumpFolder, name));
}

Json::Value PresetConverterGuard::GetDefultPresetOnFailed()
{
    const std::shared_ptr<VlmDeviceDelegation> delegation = VlmDeviceManager::GetDelegation();
    if (delegation == nullptr)
        return Json::Value();
    DefaultPresetCache& cache = defaultPresetCache();
    {
        std::lock_guard<std::mutex> scope(cache.mutex);
        if (cache.built && cache.askedOf.lock() == delegation)
            return cache.preset;
    }
    // Asked outside the lock: the editor reads files to answer.
    Json::Value preset = delegation->GetDefaultPreset();
    // Setting a member on a value that is neither null nor an object is an error in JsonCpp, so
    // any other answer becomes an empty object first.
    if (!preset.isObject())
        preset = Json::Value(Json::objectValue);
    // Set before the copy goes into the cache, so later failures get the mark too.
    preset["isCorrupted"] = true;
    std::lock_guard<std::mutex> scope(cache.mutex);
    cache.askedOf = delegation;
    cache.built = true;
    cache.preset = preset;
    return preset;
}
