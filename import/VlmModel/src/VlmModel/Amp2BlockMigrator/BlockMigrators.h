#pragma once

#include "VlmModel/Amp2BlockMigrator/BlockMigrator.h"

// The rules of the amp-document migration chain, in the chain's order. Each
// looks at the whole document and answers whether it reports a change.
namespace MivoAmp2
{
// The only rule that reads the version: documents older than "1.5" (or
// without a version) stored the EQ output level on the old scale.
class EQBlockMigrator : public BlockMigrator
{
public:
    bool Migrate(const std::string& version, Json::Value& document) const override;
};

// The first-generation cabinet "mivo.cab" becomes "mivo.cab2".
class Cab2BlockMigrator : public BlockMigrator
{
public:
    bool Migrate(const std::string& version, Json::Value& document) const override;
};

// Splits "mivo.CabAMCombine" into a cabinet or IR-loader block and a
// tone-matching block.
class CabAMCombineBlockMigrator : public BlockMigrator
{
public:
    bool Migrate(const std::string& version, Json::Value& document) const override;
};

// Chains without a reverb get one after every transformer.
class ReverbBlockMigrator : public BlockMigrator
{
public:
    bool Migrate(const std::string& version, Json::Value& document) const override;
};

// Chains without a noise gate get the default one.
class NoisegateBlockMigrator : public BlockMigrator
{
public:
    bool Migrate(const std::string& version, Json::Value& document) const override;
};

// The IR loader's samples move from parameter 8 to 9.
class IRLoaderBlockMigrator : public BlockMigrator
{
public:
    bool Migrate(const std::string& version, Json::Value& document) const override;
};

// The transformer's parameters 9 and 10 are added where missing.
class TransformerBlockMigrator : public BlockMigrator
{
public:
    bool Migrate(const std::string& version, Json::Value& document) const override;
};

// The tone-matching filter's rate (parameter 9) is added where missing.
class ToneMatchingBlockMigrator : public BlockMigrator
{
public:
    bool Migrate(const std::string& version, Json::Value& document) const override;
};
} // namespace MivoAmp2
