/*
 * Puts the helper's migrated copy in place of the document; a null result means no combined block,
 * and nothing changes.
 */
#include "VlmModel/Amp2BlockMigrator/BlockMigrators.h"
#include "VlmModel/Amp2BlockMigrator/CabAMCombineMigrationHelper.h"

namespace MivoAmp2
{
bool CabAMCombineBlockMigrator::Migrate(const std::string&, Json::Value& document) const
{
    Json::Value migrated = CabAMCombineMigrationHelper()(document);
    if (migrated.isNull())
        return false;
    document = std::move(migrated);
    return true;
}
} // namespace MivoAmp2
