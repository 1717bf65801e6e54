/*
 * Finds the values a knob snaps to by going from block id to file name, to parsed document, to the
 * control whose "pid" matches the parameter index. The parsed document is kept in m_cache under
 * the block id, so two ids that share a file each keep their own copy. A failure along the way,
 * from an unknown block to a missing control, gives an empty list.
 */
#include "VlmModel/KnobStopAtLibrary.h"

#include "Files/DocumentText.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

namespace
{
struct KnobFileRow
{
    const char* blockId;
    const char* fileName;
};

// The glassy power amp shares the glassy preamp's file. The blues blocks run
// as "mivo.bluespreamp"/"mivo.bluespoweramp", which have no row.
constexpr KnobFileRow kKnobFiles[] = {
    {"mivo.preamp", "preamp.json"},
    {"mivo.crunchpreamp", "crunchpreamp.json"},
    {"mivo.glassypreamp", "glassypreamp.json"},
    {"mivo.metalpreamp", "metalpreamp.json"},
    {"mivo.basspreamp", "basspreamp.json"},
    {"mivo.bluepreamp", "bluepreamp.json"},
    {"mivo.poweramp", "poweramp.json"},
    {"mivo.crunchpoweramp", "crunchpoweramp.json"},
    {"mivo.glassypoweramp", "glassypreamp.json"},
    {"mivo.metalpoweramp", "metalpoweramp.json"},
    {"mivo.basspoweramp", "basspoweramp.json"},
    {"mivo.bluepoweramp", "bluespoweramp.json"},
};

bool readWholeFile(const std::string& path, std::string& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream content;
    content << file.rdbuf();
    out = content.str();
    return true;
}

// "pid" as text: a string as it is, a number as its decimal text.
std::string pidText(const Json::Value& pid)
{
    if (pid.isString() || pid.isNumeric() || pid.isBool())
        return pid.asString();
    return std::string();
}
} // namespace

KnobStopAtLibrary::KnobStopAtLibrary(std::string configFolder) : m_configFolder(std::move(configFolder))
{
}

std::string KnobStopAtLibrary::fileNameForBlockId(const std::string& blockId)
{
    for (const auto& row : kKnobFiles)
        if (blockId == row.blockId)
            return row.fileName;
    return std::string();
}

std::vector<float> KnobStopAtLibrary::stopAt(const std::string& blockId, int paramIndex)
{
    if (!m_cache.isMember(blockId))
    {
        const std::string fileName = fileNameForBlockId(blockId);
        // An empty folder would otherwise turn into a path at the file system root, such as
        // "/preamp.json".
        if (fileName.empty() || m_configFolder.empty())
            return {};
        std::string text;
        Json::Value document;
        if (!readWholeFile(m_configFolder + "/" + fileName, text) || !parseDocumentText(text, document))
            return {};
        // Stored only after a successful parse; the early returns above leave no entry, so the
        // next call tries the file again.
        m_cache[blockId] = document;
    }

    const Json::Value& document = m_cache[blockId];
    if (!document.isObject() || !document["data"].isObject())
        return {};
    const Json::Value& controls = document["data"]["controls"];
    if (!controls.isArray())
        return {};
    const std::string wanted = std::to_string(paramIndex);
    for (const auto& control : controls)
    {
        // A matching control without "stopAt" does not end the search; a later one with the same
        // "pid" can still answer. For index 3, both 3 and "3" match.
        if (!control.isObject() || pidText(control["pid"]) != wanted || !control.isMember("stopAt"))
            continue;
        std::vector<float> stops;
        // Entries that are not numbers are dropped: [0, "x", 0.5] gives 0 and 0.5.
        for (const auto& stop : control["stopAt"])
            if (stop.isNumeric())
                stops.push_back(static_cast<float>(stop.asDouble()));
        return stops;
    }
    return {};
}
