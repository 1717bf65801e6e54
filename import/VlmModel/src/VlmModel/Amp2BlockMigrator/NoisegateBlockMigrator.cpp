/*
 * Gives a document that has no noise gate entry the default one; a stored null counts as none, and
 * any other entry stays.
 */
#include "VlmModel/Amp2BlockMigrator/BlockMigrators.h"

#include "VlmModel/NoiseGateModel.h"

namespace MivoAmp2
{
bool NoisegateBlockMigrator::Migrate(const std::string&, Json::Value& document) const
{
    const Json::Value& reading = document; // looks without creating members
    if (!reading["sigPath"]["noisegate"].isNull())
        return false;
    document["sigPath"]["noisegate"] = NoiseGateModel::CreateDefaultParameter();
    return true;
}
} // namespace MivoAmp2
