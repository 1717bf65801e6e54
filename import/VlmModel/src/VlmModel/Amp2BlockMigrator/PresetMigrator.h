#pragma once

#include <json/json.h>

#include <memory>
#include <string>

namespace MivoAmp2
{
// Brings an amp document ({"sigPath": chain}) written by any release up to
// the current form. Callers build one chain per use and drop it after.
class PresetMigrator
{
public:
    virtual ~PresetMigrator() = default;
    // The migrated copy, or null when no rule changed anything. A rule's
    // exception is logged and thrown on; the given document is never touched.
    virtual Json::Value Migrate(const std::string& version, const Json::Value& document) const = 0;
    // As Migrate, but the unchanged document when nothing changed, and null
    // (the error logged) when a rule threw.
    virtual Json::Value MigrateAndReturnNullIfExcept(const std::string& version, const Json::Value& document) const = 0;
};

class PresetMigratorFactory
{
public:
    // A new chain with every rule, in the order later rules rely on.
    std::unique_ptr<PresetMigrator> Create() const;
};

// One Migrate through a chain built for this call only: the form the chain
// model installs (SigPathModel::setMigration).
Json::Value MigrateWithFreshChain(const std::string& version, const Json::Value& document);
} // namespace MivoAmp2
