/*
 * Runs the appended rules in order over one shared document, giving each the same version string.
 */
#include "VlmModel/Amp2BlockMigrator/BlockMigrator.h"

namespace MivoAmp2
{
void BlockMigratorNode::AppendMigrator(std::unique_ptr<BlockMigrator> migrator)
{
    m_migrators.push_back(std::move(migrator));
}

bool BlockMigratorNode::Migrate(const std::string& version, Json::Value& document) const
{
    bool changed = false;
    // The call stands left of ||, so an earlier true cannot skip it.
    for (const auto& migrator : m_migrators)
        changed = migrator->Migrate(version, document) || changed;
    return changed;
}

void BlockMigratorNode::Swap(BlockMigratorNode& other)
{
    m_migrators.swap(other.m_migrators);
}
} // namespace MivoAmp2
