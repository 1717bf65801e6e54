/*
 * Fills in parameters 9 and 10 of the transformer block with 0.0 where they are missing; stored
 * values stay.
 */
#include "VlmModel/Amp2BlockMigrator/BlockMigratorHelper.h"
#include "VlmModel/Amp2BlockMigrator/BlockMigrators.h"

#include "VlmModel/BlockModel.h"

namespace MivoAmp2
{
bool TransformerBlockMigrator::Migrate(const std::string&, Json::Value& document) const
{
    const BlockMigratorHelper helper;
    Json::Value* block = helper.GetBlock(document, BlockModel::BLOCK_NAME_TABLE.at(BlockModel::TRANSFORMER));
    if (!block)
        return false;
    Json::Value& params = (*block)["params"];
    // One added parameter is enough: with 9 stored and 10 missing, only 10 is written and the
    // answer is true.
    bool changed = false;
    // The three-way setting (9) and the limiter threshold (10); 0.0 is a
    // valid value of both.
    for (int id : {9, 10})
        if (helper.GetParamValueById(params, id).isNull())
        {
            helper.SetParamValueById(params, id, 0.0f);
            changed = true;
        }
    return changed;
}
} // namespace MivoAmp2
