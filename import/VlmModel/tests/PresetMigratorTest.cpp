/*
 * Runs the whole chain of migration rules on complete documents and checks how the rules work
 * together, unlike tests of a single rule. Migrate leaves its input alone and returns a migrated
 * copy, or null when no rule reports a change; on an error it logs and throws again.
 * MigrateAndReturnNullIfExcept turns the error into null and returns the document when nothing
 * needed changing.
 */
#include "VlmModel/Amp2BlockMigrator/PresetMigrator.h"

#include "JsonTestSupport.h"
#include "LogCapture.h"
#include "MigrationTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace preset_migrator_test
{
using namespace migration_test;

namespace
{
// A document of the current release: nothing for any rule but the tone
// matcher to report.
Json::Value currentDocument()
{
    // Each block already has what its rule would add: the transformer has 9 and 10, the loader has
    // a rate under 8, and a reverb is present. The EQ level of 1.0 stays only because the tests
    // pass version "2.0".
    return document({block("mivo.preamp", {{0, 0.5}}), block("mivo.transformer", {{9, 0.0}, {10, 0.3}}),
                     block("mivo.reverb", {{0, 0.4}}), block("mivo.IRLoader", {{8, 48000.0}, {9, parseJson("[0.5]")}}),
                     block("mivo.eq", {{1, 1.0}})});
}

Json::Value migrateWithNewChain(const std::string& version, const Json::Value& doc)
{
    return MivoAmp2::PresetMigratorFactory().Create()->Migrate(version, doc);
}
} // namespace

TEST(PresetMigrator, ACurrentDocumentNeedsNothingAndATonesMatcherIsReportedAsAChange)
{
    const Json::Value doc = currentDocument();
    EXPECT_TRUE(migrateWithNewChain("2.0", doc).isNull());

    Json::Value withMatcher = doc;
    withMatcher["sigPath"]["blocks"]["items"].append(block("mivo.toneMatching", {{9, 44100.0}}));
    // The content is the same, but the result is not null, because the tone matching rule reports
    // a change whenever its block exists.
    EXPECT_EQ(migrateWithNewChain("2.0", withMatcher), withMatcher);

    const auto chain = MivoAmp2::PresetMigratorFactory().Create();
    // Here null is left to mean failure, so an unchanged document comes back as itself.
    EXPECT_EQ(chain->MigrateAndReturnNullIfExcept("2.0", doc), doc);
}

TEST(PresetMigrator, LaterRulesSeeTheBlocksEarlierRulesMake)
{
    // An old document: cabinet-combination block in response mode without a
    // filter, a transformer without its new parameters, no noise gate.
    Json::Value doc = document({block("mivo.eq", {{0, 0.5}, {1, 1.0}}), block("mivo.transformer"), block("mivo.reverb"),
                                block("mivo.CabAMCombine", {{11, 1.0}, {12, 0.3}})});
    doc["sigPath"].removeMember("noisegate");
    const Json::Value before = doc;

    const Json::Value migrated = migrateWithNewChain("1.4", doc);
    EXPECT_EQ(doc, before) << "the caller's document is never changed";
    // The combination block is replaced by two blocks, a loader and a tone matcher, in its place
    // at the end of the chain.
    EXPECT_EQ(blockIds(migrated), (std::vector<std::string>{"mivo.eq", "mivo.transformer", "mivo.reverb",
                                                            "mivo.IRLoader", "mivo.toneMatching"}));
    EXPECT_EQ(static_cast<float>(items(migrated)[0]["params"][1]["value"].asDouble()), 0.7f);
    EXPECT_EQ(items(migrated)[1]["params"], paramList({{9, 0.0}, {10, 0.0}}));
    // The new matcher had no parameters; its rule adds the rate.
    EXPECT_EQ(items(migrated)[4]["params"], paramList({{9, -1.0}}));
    EXPECT_EQ(valueOf(items(migrated)[3]["params"], 8), Json::Value(-1.0));
    EXPECT_FALSE(migrated["sigPath"]["noisegate"].isNull());

    // Saved again as a current document, a second run changes no content.
    const Json::Value again = migrateWithNewChain("2.0", migrated);
    // The second run is given "2.0", since "1.4" would scale the EQ level again. Its result is not
    // null because of the tone matcher.
    EXPECT_EQ(again, migrated);
}

TEST(PresetMigrator, OldCabinetDocumentsAreStableAfterOneMigration)
{
    for (const Json::Value& doc :
         {document({block("mivo.cab", {{0, 0.1}, {1, 1.0}, {2, 0.5}, {3, 0.2}, {4, 0.7}, {5, 0.3}})}),
          document({block("mivo.CabAMCombine", {{0, 0.2}, {3, 0.9}, {100, parseJson("[1]")}})})})
    {
        const Json::Value migrated = migrateWithNewChain("", doc);
        ASSERT_FALSE(migrated.isNull());
        const Json::Value again = migrateWithNewChain("2.0", migrated);
        // Null and an equal document both count as stable, since a rule may report a change
        // without making one.
        EXPECT_TRUE(again.isNull() || again == migrated) << again.toStyledString();
    }
}

TEST(PresetMigrator, ErrorsAreLoggedThenRethrownOrTurnedIntoNull)
{
    struct Case
    {
        const char* text;
        const char* what;
    };
    const Case cases[] = {
        {R"({"sigPath": {"blocks": {"items": {"a": 1}}}})", "requires arrayValue"}, // the EQ rule reads it first
        {R"({"sigPath": {"blocks": {}}})", "unexpect sigpath block items type"},
        {R"({"other": 1})", "unexpect sigpath block items type"},
        {R"({"sigPath": {"blocks": {"items": [{"id": "mivo.cab", "params": [{"id": "three", "value": 1}]}]}}})", "Int"},
    };
    // One chain serves all the cases, so it has to remain usable after an exception.
    const auto chain = MivoAmp2::PresetMigratorFactory().Create();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const Json::Value doc = parseJson(c.text);
        {
            LogCapture log;
            try
            {
                // Version "1.0" keeps the EQ rule active; with a current version it would not look
                // at the items, and the first case would fail elsewhere with another message.
                chain->Migrate("1.0", doc);
                ADD_FAILURE() << "no exception";
            }
            catch (const std::exception& error)
            {
                EXPECT_NE(std::string(error.what()).find(c.what), std::string::npos) << error.what();
            }
            EXPECT_EQ(log.count("ConcretePresetMigrator::Migrate failed, an exception has been caught, what="), 1);
            EXPECT_EQ(log.count(c.what), 1);
        }
        // The first capture has ended with its scope, so this one counts only the line logged by
        // the second call.
        LogCapture log;
        EXPECT_TRUE(chain->MigrateAndReturnNullIfExcept("1.0", doc).isNull());
        EXPECT_EQ(log.count("ConcretePresetMigrator::Migrate failed"), 1);
    }
}
} // namespace preset_migrator_test
