#include "VlmModel/Amp2BlockMigrator/BlockMigratorHelper.h"
#include "VlmModel/Amp2BlockMigrator/BlockMigrators.h"

#include "VlmModel/BlockModel.h"

#include <memory>
#include <stdexcept>

namespace MivoAmp2
{
namespace
{
const char* const kReverbId = "mivo.reverb";

// The entry of a new reverb block with the effect's default parameters.
Json::Value defaultReverbEntry()
{
    const std::unique_ptr<BlockModel> reverb(BlockModel::createBlockWithId(kReverbId));
    if (!reverb)
        throw std::runtime_error("no effect is registered for the block id mivo.reverb");
    return reverb->serializeToJson();
}
} // namespace

bool ReverbBlockMigrator::Migrate(const std::string&, Json::Value& document) const
{
    const BlockMigratorHelper helper;
    if (helper.GetBlock(document, kReverbId))
        return false;

    const std::string& transformerId = BlockModel::BLOCK_NAME_TABLE.at(BlockModel::TRANSFORMER);
    Json::Value& items = helper.GetSigPathBlockItem(document);
    Json::Value withReverbs(Json::arrayValue);
    Json::Value reverbEntry; // made once, on the first transformer
    for (const Json::Value& item : items)
    {
        withReverbs.append(item);
        if (item["id"] != transformerId)
            continue;
        if (reverbEntry.isNull())
            reverbEntry = defaultReverbEntry();
        withReverbs.append(reverbEntry);
    }
    items = std::move(withReverbs);
    // Reported as a change also when no transformer was found.
    return true;
}
} // namespace MivoAmp2
