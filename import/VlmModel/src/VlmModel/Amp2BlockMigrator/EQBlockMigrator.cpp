#include "VlmModel/Amp2BlockMigrator/BlockMigratorHelper.h"
#include "VlmModel/Amp2BlockMigrator/BlockMigrators.h"

#include "VlmModel/BlockModel.h"

#include "Log/VlmLog.h"

#include <locale>
#include <sstream>

namespace MivoAmp2
{
namespace
{
// The leading number of a version text, as atof reads it but never with the
// process locale's decimal comma; 0 when there is none.
float versionNumber(const std::string& version)
{
    std::istringstream stream(version);
    stream.imbue(std::locale::classic());
    double number = 0.0;
    stream >> number;
    return stream.fail() ? 0.0f : static_cast<float>(number);
}

bool storesTheOldEqLevelScale(const std::string& version)
{
    return version.empty() || versionNumber(version) < versionNumber("1.5");
}

bool isEqBlock(const Json::Value& block)
{
    const std::string& eqId = BlockModel::BLOCK_NAME_TABLE.at(BlockModel::EQ);
    return block["id"].asString().compare(0, eqId.size(), eqId) == 0;
}
} // namespace

bool EQBlockMigrator::Migrate(const std::string& version, Json::Value& document) const
{
    if (!storesTheOldEqLevelScale(version))
        return false;
    VLM_LOG(kVlmLogLog, "data = %s", document.toStyledString().c_str());

    const Json::Value& reading = document; // finds the items without creating them
    const Json::Value& items = reading["sigPath"]["blocks"]["items"];
    bool changed = false;
    // By index: items that are an object raise the JSON library's type error.
    for (Json::Value::ArrayIndex i = 0; i < items.size(); ++i)
    {
        const Json::Value& block = items[i];
        // Parameter 1 is the output level, found by position. A list too
        // short to hold it is left as it is rather than padded.
        if (!isEqBlock(block) || !block["params"].isArray() || block["params"].size() < 2)
            continue;
        Json::Value& level = document["sigPath"]["blocks"]["items"][i]["params"][1]["value"];
        const float old = level.asFloat();
        level = static_cast<double>(old * 0.4f) + 0.3;
        changed = true;
    }
    return changed;
}
} // namespace MivoAmp2
