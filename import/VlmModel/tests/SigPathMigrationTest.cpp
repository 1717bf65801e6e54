#include "VlmModel/BlockModel.h"
#include "VlmModel/SigPathModel.h"

#include "EffectStandIns.h"
#include "JsonTestSupport.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
const char* const kEqChain = R"({
    "blocks": {"items": [
        {"id": "mivo.eq1", "name": "EQ", "isActive": true, "selected": "false",
         "params": [{"id": 0, "value": 1.0}, {"id": 1, "value": 0.5}]}
    ]},
    "noisegate": {}
})";

// Stands in for the amp-document migration chain: records its calls and runs
// its version-gated EQ step (output level x -> 0.4 x + 0.3 for documents older
// than 1.5).
struct RecordingMigration
{
    std::vector<std::string> versions;

    Json::Value operator()(const std::string& version, const Json::Value& document)
    {
        versions.push_back(version);
        if (!version.empty() && std::stof(version) >= 1.5f)
            return Json::Value();
        Json::Value migrated = document;
        bool changed = false;
        for (auto& block : migrated["sigPath"]["blocks"]["items"])
            if (block["id"].asString().rfind("mivo.eq", 0) == 0 && block["params"].isArray())
            {
                Json::Value& level = block["params"][1]["value"];
                level = static_cast<double>(level.asFloat() * 0.4f) + 0.3;
                changed = true;
            }
        return changed ? migrated : Json::Value();
    }
};

struct MigrationFixture : ::testing::Test
{
    SigPathModel chain;
    RecordingMigration migration;

    void SetUp() override
    {
        registerStandInEffects({"mivo.eq"});
        SigPathModel::setMigration([this](const std::string& v, const Json::Value& d) { return migration(v, d); });
        chain.init();
    }
    void TearDown() override { SigPathModel::setMigration(nullptr); }

    float eqLevel() const { return chain.nthBlock(0)->paramValueForIndex(1); }
};
} // namespace

TEST_F(MigrationFixture, RunsOncePerReadWithTheDocumentsVersion)
{
    EXPECT_TRUE(chain.deserializeJson(parseJson(kEqChain), "1.0"));
    EXPECT_TRUE(chain.deserializeJson(parseJson(kEqChain)));
    EXPECT_EQ(migration.versions, (std::vector<std::string>{"1.0", SigPathModel::CURRENT_DOCUMENT_VERSION}));
}

TEST_F(MigrationFixture, AnOldChainIsMigratedOnceAndThenKeepsItsValues)
{
    ASSERT_TRUE(chain.deserializeJson(parseJson(kEqChain), ""));
    const float migrated = 0.5f * 0.4f + 0.3f;
    EXPECT_FLOAT_EQ(eqLevel(), migrated);
    // Written and read back again and again: the stored level does not move.
    for (int i = 0; i < 3; ++i)
    {
        const Json::Value written = chain.serializeToJson();
        ASSERT_TRUE(chain.deserializeJson(written));
        EXPECT_FLOAT_EQ(eqLevel(), migrated);
    }
}

TEST_F(MigrationFixture, AChainTheMigrationLeavesAloneIsReadAsItIs)
{
    ASSERT_TRUE(chain.deserializeJson(parseJson(kEqChain), "2.0"));
    EXPECT_FLOAT_EQ(eqLevel(), 0.5f);
    EXPECT_EQ(chain.nthBlock(0)->getStr("id"), "mivo.eq1");
}

TEST_F(MigrationFixture, AFailingMigrationRestoresThePreviousChain)
{
    ASSERT_TRUE(chain.deserializeJson(parseJson(kEqChain), "2.0"));
    const Json::Value before = chain.serializeToJson();
    SigPathModel::setMigration([](const std::string&, const Json::Value&) -> Json::Value {
        throw std::runtime_error("malformed amp document");
    });
    LogCapture log;
    EXPECT_FALSE(chain.deserializeJson(parseJson(kEqChain), "1.0"));
    EXPECT_EQ(log.count("what = malformed amp document"), 1);
    EXPECT_EQ(chain.serializeToJson(), before);
}
