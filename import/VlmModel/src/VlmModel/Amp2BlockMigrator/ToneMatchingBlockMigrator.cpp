#include "VlmModel/Amp2BlockMigrator/BlockMigratorHelper.h"
#include "VlmModel/Amp2BlockMigrator/BlockMigrators.h"

#include "VlmModel/BlockModel.h"

namespace MivoAmp2
{
bool ToneMatchingBlockMigrator::Migrate(const std::string&, Json::Value& document) const
{
    const BlockMigratorHelper helper;
    Json::Value* block = helper.GetBlock(document, BlockModel::BLOCK_NAME_TABLE.at(BlockModel::TONE_MATCHING));
    if (!block)
        return false;
    Json::Value& params = (*block)["params"];
    // The stored filter's sample rate; -1: none given.
    if (helper.GetParamValueById(params, 9).isNull())
        helper.SetParamValueById(params, 9, -1.0f);
    // Reported as a change whether or not the rate was added.
    return true;
}
} // namespace MivoAmp2
