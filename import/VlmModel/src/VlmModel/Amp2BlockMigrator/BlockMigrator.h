#pragma once

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

namespace MivoAmp2
{
// One migration rule: rewrites the whole document in place where it applies.
class BlockMigrator
{
public:
    virtual ~BlockMigrator() = default;
    // True when the rule reports the document as changed.
    virtual bool Migrate(const std::string& version, Json::Value& document) const = 0;
};

// An ordered list of rules run as one: every rule runs, each on the output of
// the ones before it.
class BlockMigratorNode : public BlockMigrator
{
public:
    void AppendMigrator(std::unique_ptr<BlockMigrator> migrator);
    // True when any rule answered true.
    bool Migrate(const std::string& version, Json::Value& document) const override;
    void Swap(BlockMigratorNode& other);

private:
    std::vector<std::unique_ptr<BlockMigrator>> m_migrators;
};
} // namespace MivoAmp2
