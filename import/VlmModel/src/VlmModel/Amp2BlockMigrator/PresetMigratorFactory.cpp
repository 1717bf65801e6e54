/*
 * Runs a copy of an amp document through the migration rules. Create hands out a new
 * ConcretePresetMigrator, whose constructor fixes the rule order. Its Migrate answers the changed
 * copy, null for no change, or throws, and MigrateAndReturnNullIfExcept turns these into a
 * document or null.
 */
#include "VlmModel/Amp2BlockMigrator/PresetMigrator.h"

#include "VlmModel/Amp2BlockMigrator/BlockMigrators.h"

#include "Log/VlmLog.h"

#include <exception>

namespace
{
// The chain Create hands out: the rules in the order later rules rely on
// (the IR-loader, transformer and tone-matching rules see the blocks the
// cabinet-combination rule makes).
class ConcretePresetMigrator : public MivoAmp2::PresetMigrator
{
public:
    ConcretePresetMigrator()
    {
        using namespace MivoAmp2;
        m_rules.AppendMigrator(std::make_unique<EQBlockMigrator>());
        // Placed before the combination rule, so it does not meet the "mivo.cab2" entries which
        // that rule makes.
        m_rules.AppendMigrator(std::make_unique<Cab2BlockMigrator>());
        m_rules.AppendMigrator(std::make_unique<CabAMCombineBlockMigrator>());
        m_rules.AppendMigrator(std::make_unique<ReverbBlockMigrator>());
        m_rules.AppendMigrator(std::make_unique<NoisegateBlockMigrator>());
        m_rules.AppendMigrator(std::make_unique<IRLoaderBlockMigrator>());
        m_rules.AppendMigrator(std::make_unique<TransformerBlockMigrator>());
        m_rules.AppendMigrator(std::make_unique<ToneMatchingBlockMigrator>());
    }

    Json::Value Migrate(const std::string& version, const Json::Value& document) const override
    {
        // Rules edit in place, and one that throws can leave its document half changed; only this
        // copy is exposed to that.
        Json::Value copy = document;
        try
        {
            return m_rules.Migrate(version, copy) ? copy : Json::Value();
        }
        catch (const std::exception& error)
        {
            VLM_LOG(kVlmLogError, "ConcretePresetMigrator::Migrate failed, an exception has been caught, what=%s",
                    error.what());
            throw;
        }
        catch (...)
        {
            VLM_LOG(kVlmLogError, "ConcretePresetMigrator::Migrate failed, an unknown exception has been caught");
            throw;
        }
    }

    Json::Value MigrateAndReturnNullIfExcept(const std::string& version, const Json::Value& document) const override
    {
        try
        {
            Json::Value migrated = Migrate(version, document);
            // Null can only mean "no change" here, because a failed rule has already left through
            // the exception.
            return migrated.isNull() ? document : migrated;
        }
        catch (...)
        {
            return Json::Value(); // already logged by Migrate
        }
    }

private:
    MivoAmp2::BlockMigratorNode m_rules;
};
} // namespace

namespace MivoAmp2
{
std::unique_ptr<PresetMigrator> PresetMigratorFactory::Create() const
{
    return std::make_unique<ConcretePresetMigrator>();
}

Json::Value MigrateWithFreshChain(const std::string& version, const Json::Value& document)
{
    // The temporary chain lives until the end of this statement, and the result is returned by
    // value.
    return PresetMigratorFactory().Create()->Migrate(version, document);
}
} // namespace MivoAmp2
