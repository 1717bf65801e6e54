/*
 * Checks that reading a chain document passes it through the migration hook, and that a chain
 * migrated once no longer changes when it is written and read again. The fixture installs a hook
 * on SigPathModel that records the version it receives and then forwards to the real migration.
 * Each test reads a small document, looks at parameter values, block ids or the serialized chain,
 * and often writes and rereads it. The hook belongs to the class and not to one model, so it has
 * to be removed after each test.
 */
#include "VlmModel/Amp2BlockMigrator/PresetMigrator.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/SigPathModel.h"

#include "EffectStandIns.h"
#include "JsonTestSupport.h"
#include "LogCapture.h"
#include "MigrationTestSupport.h"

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

// The program's migration chain, recording the version of every call.
struct RecordingMigration
{
    std::vector<std::string> versions;

    Json::Value operator()(const std::string& version, const Json::Value& document)
    {
        // Recorded before the migration runs, so a call that ends in an exception is counted too.
        versions.push_back(version);
        return MivoAmp2::MigrateWithFreshChain(version, document);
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
    // The hook holds a pointer to this fixture; left installed, a later read would call into a
    // destroyed object.
    void TearDown() override { SigPathModel::setMigration(nullptr); }

    // Needs a successful read first, because nthBlock() gives null when the position holds no
    // block.
    float eqLevel() const { return chain.nthBlock(0)->paramValueForIndex(1); }
};
} // namespace

TEST_F(MigrationFixture, RunsOncePerReadWithTheDocumentsVersion)
{
    EXPECT_TRUE(chain.deserializeJson(parseJson(kEqChain), "1.0"));
    EXPECT_TRUE(chain.deserializeJson(parseJson(kEqChain)));
    // The second read names no version, yet the hook still runs and receives the current document
    // version.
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
        // Reading without a version counts as the current one, so the level is not scaled a second
        // time.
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
    LogCapture log;
    // "items" is an object here, so indexing it by position makes the JSON library throw inside
    // the migration. The exception is logged, the read returns false and the earlier chain stays
    // in place.
    EXPECT_FALSE(chain.deserializeJson(parseJson(R"({"blocks": {"items": {"a": {"id": "mivo.eq"}}}})"), "1.0"));
    EXPECT_EQ(log.count("ConcretePresetMigrator::Migrate failed, an exception has been caught"), 1);
    EXPECT_EQ(log.count("what = in Json::Value::operator[](ArrayIndex)const: requires arrayValue"), 1);
    EXPECT_EQ(chain.serializeToJson(), before);
}

TEST_F(MigrationFixture, TheLevelOfACurrentChainSurvivesEveryWriteAndRead)
{
    struct Case
    {
        const char* version;
        float level;
    };
    // Version 1.4 scales the stored level, 1.0 * 0.4 + 0.3 = 0.7, while 2.0 leaves it at 1.0. The
    // comparisons are exact, so even a rounding drift in a later write and read would fail.
    for (const Case c : {Case{"2.0", 1.0f}, Case{"1.4", 0.7f}})
    {
        SCOPED_TRACE(c.version);
        Json::Value json = parseJson(kEqChain);
        json["blocks"]["items"][0]["params"][1]["value"] = 1.0;
        ASSERT_TRUE(chain.deserializeJson(json, c.version));
        EXPECT_EQ(eqLevel(), c.level);
        for (int i = 0; i < 2; ++i)
        {
            ASSERT_TRUE(chain.deserializeJson(chain.serializeToJson()));
            EXPECT_EQ(eqLevel(), c.level);
        }
    }
}

TEST_F(MigrationFixture, AReadChainGainsItsReverbOnceAndKeepsIt)
{
    // A block id that is not registered makes the whole read fail, so the test cannot run without
    // this effect.
    if (!migration_test::reverbIsRegistered())
        GTEST_SKIP() << "the effect id mivo.reverb is not registered yet";
    const char* const withTransformer = R"({
        "blocks": {"items": [{"id": "mivo.transformer", "name": "T", "isActive": true, "selected": "false", "params": []}]},
        "noisegate": {}
    })";
    const std::vector<std::string> expected = {"mivo.transformer", "mivo.reverb"};
    ASSERT_TRUE(chain.deserializeJson(parseJson(withTransformer), "1.4"));
    ASSERT_EQ(chain.blockCount(), 2);
    EXPECT_EQ(chain.nthBlock(0)->getStr("id"), expected[0]);
    EXPECT_EQ(chain.nthBlock(1)->getStr("id"), expected[1]);
    // The reread uses the current version, which adds no reverb; the count would be 3 if the 1.4
    // step ran again.
    ASSERT_TRUE(chain.deserializeJson(chain.serializeToJson()));
    EXPECT_EQ(chain.blockCount(), 2);
}
