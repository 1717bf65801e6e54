#include "VlmModel/Amp2BlockMigrator/BlockMigratorHelper.h"
#include "VlmModel/Amp2BlockMigrator/BlockMigrators.h"

#include "VlmModel/BlockModel.h"

namespace MivoAmp2
{
bool IRLoaderBlockMigrator::Migrate(const std::string&, Json::Value& document) const
{
    const BlockMigratorHelper helper;
    Json::Value* block = helper.GetBlock(document, BlockModel::BLOCK_NAME_TABLE.at(BlockModel::IR_LOADER));
    if (!block)
        return false;
    Json::Value& params = (*block)["params"];
    const Json::Value samples = helper.GetParamValueById(params, 8);
    // Older releases kept the response's samples under 8, which now holds
    // the response's sample rate (-1: none given).
    if (!samples.isArray())
        return false;
    helper.SetParamValueById(params, 9, samples);
    helper.SetParamValueById(params, 8, -1.0f);
    return true;
}
} // namespace MivoAmp2
