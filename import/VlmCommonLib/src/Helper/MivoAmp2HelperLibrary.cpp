// The read-only library queries of MivoAmp2Helper.
#include "Files/AmpCategoryList.h"
#include "Files/CheckedWavReader.h"
#include "Files/DocumentText.h"
#include "Helper/CabIconTables.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace
{
// Fixed length of every impulse response handed out by loadWavFile: longer files are cut here, and
// the caller's buffer must hold this many floats.
constexpr int kWavFrames = 2048;

// A member as text, or "" (with the given log line) when the meta lacks it.
std::string metaText(const Json::Value& meta, const char* member, const char* missingLog)
{
    // The null value metaOfAmp answers for a missing or unparsable file ends here too. isObject
    // comes first because isMember may only be asked of an object or null.
    if (!meta.isObject() || !meta.isMember(member))
    {
        VLM_LOG(kVlmLogError, "%s", missingLog);
        return {};
    }
    const Json::Value& value = meta[member];
    // asString throws on arrays and objects, so they read as empty text. Numbers convert instead:
    // an id stored as 5 comes back as "5".
    if (value.isArray() || value.isObject())
        return {};
    return value.asString();
}

// Both picture tables as full relative paths, built once.
struct CabPictureTables
{
    std::vector<std::string> cab2;
    std::vector<std::string> speaker;
};

const CabPictureTables& cabPictureTables()
{
    // A function-local static is built on the first call, even with several threads arriving at
    // once, and lives until the program ends, so the returned reference stays valid.
    static const CabPictureTables tables = [] {
        using namespace vlm::cabicons;
        CabPictureTables built;
        for (const std::string_view name : kCab2Pictures)
            built.cab2.push_back(std::string(kCabFolder) + std::string(name));
        // Row 0 comes from the general cabinet folder; the loop then gives each speaker three
        // consecutive rows. Rows 1 to 3 are G12M-Greenback, rows 4 to 6 G12H-75-Creamback, and so
        // on up to row 30.
        built.speaker.push_back(std::string(kCabFolder) + "Studio.png");
        for (const std::string_view name : kSpeakerPictures)
            for (int i = 0; i < kSpeakerRowsEach; ++i)
                built.speaker.push_back(std::string(kSpeakerFolder) + std::string(name));
        return built;
    }();
    return tables;
}

std::string rowOf(const std::vector<std::string>& table, int row)
{
    // The lower bound matters: Cab2TypeValue defaults to -1, which would turn into a huge index
    // once cast to size_t.
    return row >= 0 && row < static_cast<int>(table.size()) ? table[static_cast<size_t>(row)] : std::string();
}
} // namespace

// A missing file and a parse failure both give a null value, told apart only in the log. A
// document that parses is returned whatever its type, so callers must check for an object before
// reading members.
Json::Value MivoAmp2Helper::metaOfAmp(std::string folder) const
{
    const std::string path = pathConcat(folder, "meta.json");
    if (!fileExistsAtPath(path))
    {
        VLM_LOG(kVlmLogError, "path not exist. %s", folder.c_str());
        return Json::Value();
    }
    Json::Value meta;
    if (!parseDocumentText(dataWithContentsOfFile(path), meta))
    {
        VLM_LOG(kVlmLogError, "parse fail");
        return Json::Value();
    }
    return meta;
}

Json::Value MivoAmp2Helper::metaOfAmp(std::string categoryFolder, std::string ampId) const
{
    return metaOfAmp(docGlobalPresetItem(categoryFolder, ampId));
}

std::string MivoAmp2Helper::idOfMivoAmpInPack(std::string folder) const
{
    return metaText(metaOfAmp(folder), "id", "id not exist");
}

std::string MivoAmp2Helper::nameOfMivoAmp(std::string folder) const
{
    return metaText(metaOfAmp(folder), "displayName", "displayName not member");
}

std::string MivoAmp2Helper::nameOfMivoAmp(std::string categoryFolder, std::string ampId) const
{
    return nameOfMivoAmp(docGlobalPresetItem(categoryFolder, ampId));
}

std::string MivoAmp2Helper::categoryOfMivoAmp(std::string categoryFolder, std::string ampId) const
{
    return metaText(metaOfAmp(categoryFolder, ampId), "category", "category not exist");
}

std::string MivoAmp2Helper::versionOfMivoAmp(std::string folder) const
{
    const Json::Value meta = metaOfAmp(folder);
    // Tested here rather than left to metaText, because a missing version has to read as "-1.0"
    // and not as "". checkAvailablePreset relies on that number being below its limit.
    if (!meta.isObject() || !meta.isMember("version"))
    {
        VLM_LOG(kVlmLogError, "version not exist.");
        return "-1.0";
    }
    return metaText(meta, "version", "version not exist.");
}

std::string MivoAmp2Helper::versionOfMivoAmp(std::string categoryFolder, std::string ampId) const
{
    return versionOfMivoAmp(docGlobalPresetItem(categoryFolder, ampId));
}

bool MivoAmp2Helper::isMivoAmpWithId(std::string categoryFolder, std::string ampId, std::string fileName) const
{
    const std::string folder = docGlobalPresetItem(categoryFolder, ampId);
    return !folder.empty() && fileExistsAtPath(pathConcat(folder, fileName));
}

// Searches the category list, not the disk: the first entry that has this id and a non-empty
// folder name wins. An unreadable list and an unlisted id both give "".
std::string MivoAmp2Helper::categoryPath(std::string ampId) const
{
    Json::Value categories;
    if (!parseDocumentText(dataWithContentsOfFile(pathConcatV2(docPath(), {"GlobalPresets", "cate.json"})), categories))
    {
        VLM_LOG(kVlmLogError, "read fail.");
        return {};
    }
    for (const vlm::files::ListedAmp& amp : vlm::files::listedAmps(categories))
    {
        if (amp.id != ampId)
            continue;
        const Json::Value& folder = (*amp.category)["category_path"];
        const std::string path = folder.isString() ? folder.asString() : std::string();
        // With an empty folder name a later category may still answer.
        if (!path.empty())
            return path;
    }
    return {};
}

bool MivoAmp2Helper::checkAvailablePreset(std::string categoryFolder, std::string ampId) const
{
    if (ampId.empty() || categoryFolder.empty())
        return false;
    const std::string folder = docGlobalPresetItem(categoryFolder, ampId);
    // A version that is no number counts as 0; "-1.0" (none given) passes.
    const float version = juce::String(versionOfMivoAmp(folder)).getFloatValue();
    // The comparison is numeric, so "2.0" passes while "2.1" and "10.0" are refused. An amp
    // without meta.json gets past this point as -1 and is turned away by the loop below.
    if (version > juce::String("2.0").getFloatValue())
    {
        VLM_LOG(kVlmLogError, "version error");
        return false;
    }
    if (!fileExistsAtPath(pathConcat(folder, "icon.png")))
    {
        VLM_LOG(kVlmLogError, "file not exist");
        return false;
    }
    // The icon only has to exist, but these three must also parse. Any valid JSON will do; no
    // members are checked here. The one log line covers both a missing file and one that does not
    // parse.
    for (const char* name : {"data.json", "template.json", "meta.json"})
    {
        const std::string path = pathConcat(folder, name);
        Json::Value document;
        if (!fileExistsAtPath(path) || !parseDocumentText(dataWithContentsOfFile(path), document))
        {
            VLM_LOG(kVlmLogError, "file not exist");
            return false;
        }
    }
    return true;
}

bool MivoAmp2Helper::loadWavFile(const std::string& path, float& sampleRate, unsigned int& bitDepth,
                                 float* samples) const
{
    const juce::File file(juce::String::fromUTF8(path.c_str()));
    if (path.empty() || !file.existsAsFile() || samples == nullptr)
        return false;
    VLM_LOG(kVlmLogLog, "Load Wav File For IR: filePath= %s", path.c_str());
    vlm::files::WavRefusal refusal;
    std::unique_ptr<juce::AudioFormatReader> reader = vlm::files::openCheckedWavReader(file, refusal);
    if (reader == nullptr)
    {
        VLM_LOG(kVlmLogError, "wave refused: %s (%s)", refusal.reason.c_str(), path.c_str());
        return false;
    }
    // Both values are set before any frame is read, so they may have changed even when the call
    // then returns false; callers should use them only after true.
    sampleRate = static_cast<float>(reader->sampleRate);
    bitDepth = reader->bitsPerSample;
    VLM_LOG(kVlmLogLog, "Success to create the AudioFormatReader, format name: %s, sampleRate= %f, bitDepth= %d",
            reader->getFormatName().toRawUTF8(), static_cast<double>(sampleRate), static_cast<int>(bitDepth));

    // The reader zero-fills frames past the end of the file.
    juce::AudioBuffer<float> firstChannel(1, kWavFrames);
    std::string error;
    if (!vlm::files::readWavFrames(*reader, firstChannel, 0, kWavFrames, error))
    {
        VLM_LOG(kVlmLogError, "wave not read: %s (%s)", error.c_str(), path.c_str());
        return false;
    }
    // Copied only once the whole read has succeeded, so every false return leaves the caller's
    // samples untouched.
    std::copy_n(firstChannel.getReadPointer(0), kWavFrames, samples);
    VLM_LOG(kVlmLogLog, "Success to load the wav file: %s, channels= %d, sample_cnt= %d",
            file.getFileName().toRawUTF8(), 1, kWavFrames);
    return true;
}

std::string MivoAmp2Helper::getCabIconData(const MivoAmp2HelperType::Cab2TypeValue& cabType) const
{
    using namespace vlm::cabicons;
    VLM_LOG(kVlmLogLog, "cab block type = %d, value = %d", cabType.blockType, cabType.value);
    // The two special values are tested before the block type, so they answer for types 0 and 1 as
    // well. They cannot hide a table row, since the tables have 46 and 31 rows. Otherwise the
    // value is the row: type 2 with 10 gives Marshall.png, type 3 with 5 gives
    // G12H-75-Creamback.png, and a row outside the table gives "".
    if (cabType.value == kSuperBassmanValue)
        return std::string(kCabFolder) + "SuperBassman.png";
    if (cabType.value == kAcousticValue)
        return std::string(kCabFolder) + "Acoustic1.png";
    if (cabType.blockType == 2)
        return rowOf(cabPictureTables().cab2, cabType.value);
    if (cabType.blockType == 3)
        return rowOf(cabPictureTables().speaker, cabType.value);
    return {};
}

Json::Value MivoAmp2Helper::loadCabIrList() const
{
    Json::Value list;
    // A failed read gives null, which getCabIrCategory tells apart from a list that is merely
    // empty.
    if (!parseDocumentText(dataWithContentsOfFile(pathConcatV2(bundlePath(), {"HTML", "Config", "cab2List.json"})),
                           list))
    {
        VLM_LOG(kVlmLogError, "read data fail.");
        return Json::Value();
    }
    return list;
}

Json::Value MivoAmp2Helper::getCabIrCategory(std::string type) const
{
    const Json::Value list = loadCabIrList();
    // An empty array is not null, so a readable list without entries goes on and yields an empty
    // array instead of an error.
    if (list.isNull())
    {
        VLM_LOG(kVlmLogError, "read data fail.");
        return Json::Value();
    }
    Json::Value result(Json::arrayValue);
    // isConvertibleTo guards asString, which would throw on an array or object. Numbers pass, so a
    // type stored as 2 matches "2". Several entries may share a type, and each adds one element in
    // list order.
    if (list.isArray())
        for (const Json::Value& entry : list)
            if (entry.isObject() && entry["type"].isConvertibleTo(Json::stringValue)
                && entry["type"].asString() == type)
                result.append(getCabIrSubCategoryList(entry));
    VLM_LOG(kVlmLogLog, "result = %s", result.toStyledString().c_str());
    return result;
}

Json::Value MivoAmp2Helper::getCabIrSubCategoryList(const Json::Value& entry) const
{
    Json::Value result(Json::objectValue);
    result["title"] = entry.isObject() ? entry["title"] : Json::Value();
    // An entry that is no object adds null rather than being skipped, so positions match those in
    // the source list: sub-categories [{"subtitle":"x"}, 5] become ["x", null].
    Json::Value subtitles(Json::arrayValue);
    if (entry.isObject() && entry["subCategories"].isArray())
        for (const Json::Value& sub : entry["subCategories"])
            subtitles.append(sub.isObject() ? sub["subtitle"] : Json::Value());
    result["subCategories"] = subtitles;
    return result;
}

juce::Array<juce::File> MivoAmp2Helper::getAmpFolderList() const
{
    juce::Array<juce::File> folders;
    const juce::File library(juce::String::fromUTF8(docGlobalPresets().c_str()));
    if (!library.isDirectory())
        return folders;
    // Neither search is recursive: the first finds the category folders, the second the amp
    // folders directly inside them. Loose files such as cate.json are passed over, and no folder
    // is checked for being a complete amp.
    for (const juce::File& category : library.findChildFiles(juce::File::findDirectories, false, "*"))
        folders.addArray(category.findChildFiles(juce::File::findDirectories, false, "*"));
    return folders;
}

std::string MivoAmp2Helper::createLegalIrFileName(const std::string& name, int maxLength) const
{
    const juce::String text = juce::String::fromUTF8(name.c_str(), static_cast<int>(name.size()));
    const int length = text.length(); // code points
    // Lengths are counted in characters of the decoded text, not in UTF-8 bytes, so a cut cannot
    // split a multi-byte character.
    if (length <= maxLength)
        return name;
    const int dot = text.lastIndexOfChar('.');
    // Covers a name without a dot (-1) and one whose only dot leads it (0). Neither has a stem to
    // shorten, so the name comes back whole, even when it is longer than maxLength.
    if (dot <= 0)
        return name;
    // The extension, dot included, is kept whole and the stem gets the rest. "GreenbackMix.wav"
    // with maxLength 10 has length 16 and its dot at 12, so 10 - 4 = 6 characters stay and the
    // result is "Greenb.wav". The floor of 0 covers an extension longer than the limit.
    const int keep = std::max(0, maxLength - (length - dot));
    return (text.substring(0, keep) + text.substring(dot)).toStdString();
}
