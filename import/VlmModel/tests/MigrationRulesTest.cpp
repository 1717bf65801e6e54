/*
 * Runs single block migration rules, and the lookup helper they share, on small JSON amp
 * documents. A test builds its document from parts, passes it with a version string to Migrate,
 * which edits it in place, and then checks both the returned bool and the resulting JSON. Whole
 * documents are compared with a copy or an expected tree, so a member added by a mere lookup fails
 * a test just as a wrong value does. The rules run here without the preset chain, so no test
 * depends on what another rule did before.
 */
#include "VlmModel/Amp2BlockMigrator/BlockMigratorHelper.h"
#include "VlmModel/Amp2BlockMigrator/BlockMigrators.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/NoiseGateModel.h"

#include "JsonTestSupport.h"
#include "LogCapture.h"
#include "MigrationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace migration_rules_test
{
using namespace migration_test;
using MivoAmp2::BlockMigratorHelper;

// ---- the shared lookups ----

TEST(MigrationHelper, ItemsMustBeAnArrayElseTheNamedLogicError)
{
    const BlockMigratorHelper helper;
    for (const char* text : {R"({})", R"({"sigPath": {}})", R"({"sigPath": {"blocks": {"items": {}}}})",
                             R"({"sigPath": {"blocks": {"items": "x"}}})", R"({"sigPath": {"blocks": {}}})"})
    {
        Json::Value doc = parseJson(text);
        // The copy is needed because operator[] on a non-const Json::Value inserts a null member
        // for a missing key, so a careless walk down sigPath, blocks and items would alter the
        // document.
        const Json::Value before = doc;
        try
        {
            helper.GetBlock(doc, "mivo.eq");
            ADD_FAILURE() << "no error for " << text;
        }
        catch (const std::logic_error& error)
        {
            // The text is compared in full, spelling included. Json::Exception does not derive
            // from std::logic_error, so a type error from the JSON library would not land in this
            // handler and would fail the test.
            EXPECT_STREQ(error.what(), "unexpect sigpath block items type") << text;
        }
        EXPECT_EQ(doc, before) << "the failed lookup created members in " << text;
    }
}

TEST(MigrationHelper, GetBlockFindsTheFirstExactIdWithoutAddingMembers)
{
    const BlockMigratorHelper helper;
    // The first entry has the wanted id as a prefix, the second has no id, and the last two both
    // match exactly, so only index 2 is the right answer.
    Json::Value doc = document(
        {block("mivo.eq1"), parseJson(R"({"name": "no id"})"), block("mivo.eq"), block("mivo.eq", {{0, 2.0}})});
    const Json::Value before = doc;
    Json::Value* found = helper.GetBlock(doc, "mivo.eq");
    ASSERT_NE(found, nullptr);
    // Comparing addresses shows that the result points into the document itself and not at a copy,
    // so an edit through it reaches the document.
    EXPECT_EQ(found, &doc["sigPath"]["blocks"]["items"][2]);
    EXPECT_EQ(helper.GetBlock(doc, "mivo.cab"), nullptr);
    // This covers the hit and the miss together: neither may give the entry without an id a null
    // "id" member.
    EXPECT_EQ(doc, before);
}

TEST(MigrationHelper, ParamLookupAndStoreFollowTheFirstElementWithIdAndValue)
{
    const BlockMigratorHelper helper;
    // id 1 first without a value, then twice with one; id 2 held as 2.0.
    Json::Value params = parseJson(R"([{"id": 1}, {"id": 1, "value": 0.25}, {"id": 1, "value": 0.5},
                                       {"id": 2.0, "value": [1, 2]}, 7])");
    // The element for id 1 without a value is passed over and the next one supplies 0.25; the
    // later 0.5 is never reached.
    EXPECT_EQ(helper.GetParamValueById(params, 1), Json::Value(0.25));
    EXPECT_EQ(helper.GetParamValueById(params, 2), parseJson("[1, 2]"));
    EXPECT_TRUE(helper.GetParamValueById(params, 3).isNull());
    // A null parameter list is accepted and gives null, the same answer as an id that is not in
    // the list.
    EXPECT_TRUE(helper.GetParamValueById(Json::Value(), 1).isNull());

    // Ids 1 and 2 are replaced in place: 0.25 becomes 0.1f while the later 0.5 stays, and the
    // array under id 2 turns into a string with its id still held as 2.0. Ids 9 and 10 match
    // nothing, so they are appended in call order after the bare 7.
    helper.SetParamValueById(params, 1, 0.1f);
    helper.SetParamValueById(params, 2, Json::Value("moved"));
    helper.SetParamValueById(params, 9, parseJson("[3]"));
    helper.SetParamValueById(params, 10, 0.0f);
    const Json::Value expected =
        parseJson(R"([{"id": 1}, {"id": 1, "value": 0.10000000149011612}, {"id": 1, "value": 0.5},
                                               {"id": 2.0, "value": "moved"}, 7,
                                               {"id": 9, "value": [3]}, {"id": 10, "value": 0.0}])");
    EXPECT_EQ(params, expected);
    // A float is stored as the double it widens to, not as text or integer.
    EXPECT_TRUE(params[1]["value"].isDouble());
    EXPECT_EQ(params[1]["value"].asDouble(), static_cast<double>(0.1f));
    // Json::Value equality also compares types, so an integer 0 would not equal the 0.0 expected
    // here. Index 6 is the element appended for id 10.
    EXPECT_EQ(params[6]["value"].type(), Json::realValue);
}

TEST(MigrationHelper, AnIdThatIsNotANumberRaisesTheLibrarysTypeError)
{
    // The element has a value, so it cannot be passed over as incomplete before its id is read as
    // a number.
    const Json::Value params = parseJson(R"([{"id": "one", "value": 1}])");
    EXPECT_THROW(BlockMigratorHelper().GetParamValueById(params, 1), Json::Exception);
}

// ---- EQ output level ----

namespace
{
// Rewritten: the single-precision product p x 0.4 widened, plus 0.3.
double rewritten(float p)
{
    // The product is rounded to float before it is widened, and 0.3 is then added in double. For p
    // = 0.5 that gives 0.2000000029802322 + 0.3, which is not exactly 0.5 until it is narrowed
    // again; computing it all in double would miss the stored value.
    return static_cast<double>(p * 0.4f) + 0.3;
}
} // namespace

TEST(EqMigration, OlderVersionsMoveTheLevelToTheCurrentScale)
{
    struct Case
    {
        const char* version;
        const char* blockId;
        double stored;
        bool rewrites;
    };
    // The limit is version 1.5: an empty version counts as older, and so does "1.49", which a
    // comparison of the parts as integers (49 against 5) would place later. The ids ending in
    // peaveyeq and e show that a similar name is not enough for a rewrite.
    const Case cases[] = {
        {"1.4", "mivo.eq", 0.5, true},  {"1.4", "mivo.eq", 1.0, true},        {"1.4", "mivo.eq", 0.0, true},
        {"", "mivo.eq", 1.0, true},     {"1.49", "mivo.eq", 1.0, true},       {"1.4", "mivo.eq1", 1.0, true},
        {"1.4", "mivo.eq2", 1.0, true}, {"1.4", "mivo.eq5", 1.0, true},       {"1.5", "mivo.eq", 1.0, false},
        {"2.0", "mivo.eq", 1.0, false}, {"1.4", "mivo.peaveyeq", 1.0, false}, {"1.4", "mivo.e", 1.0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.version) + " " + c.blockId + " " + std::to_string(c.stored));
        // The level must be the second element, because the rule finds it by position; the 0.25 in
        // front of it also serves as the value that must not move.
        Json::Value doc = document({block(c.blockId, {{0, 0.25}, {1, c.stored}})});
        EXPECT_EQ(MivoAmp2::EQBlockMigrator().Migrate(c.version, doc), c.rewrites);
        const Json::Value& level = items(doc)[0]["params"][1]["value"];
        // The stored value is narrowed to float first because the law takes a float. Both outcomes
        // are compared exactly, without a tolerance.
        EXPECT_EQ(level.asDouble(), c.rewrites ? rewritten(static_cast<float>(c.stored)) : c.stored);
        EXPECT_EQ(items(doc)[0]["params"][0]["value"], Json::Value(0.25)); // other parameters stay
    }
    // The literal results, read back as the floats the block takes.
    EXPECT_EQ(static_cast<float>(rewritten(0.5f)), 0.5f);
    // The double result is 0.7000000059604645, closer to 0.7f than to any other float, so the
    // block receives exactly 0.7f.
    EXPECT_EQ(static_cast<float>(rewritten(1.0f)), 0.7f);
    EXPECT_EQ(rewritten(0.0f), 0.3);
    EXPECT_EQ(rewritten(1.0f), 0.4000000059604645 + 0.3);
}

TEST(EqMigration, TheLevelIsElementOneByPositionAndShortOrMissingListsAreLeftAlone)
{
    // In the first block position one holds id 0, and that value is rewritten while the element
    // with id 1 at position two keeps 1.0. The second list is too short to have a position one,
    // and the third block has an object where the list should be. The last block proves that the
    // rule carries on past those two.
    Json::Value doc = document({
        block("mivo.eq", {{5, 0.2}, {0, 1.0}, {1, 1.0}}),
        block("mivo.eq1", {{1, 1.0}}),
        parseJson(R"({"id": "mivo.eq2", "params": {"1": 1.0}})"),
        block("mivo.eq5", {{0, 0.0}, {1, 1.0}}),
    });
    const Json::Value before = doc;
    ASSERT_TRUE(MivoAmp2::EQBlockMigrator().Migrate("1.0", doc));
    // Starting from the untouched copy and changing two values makes the comparison cover the
    // skipped blocks as well.
    Json::Value expected = before;
    expected["sigPath"]["blocks"]["items"][0]["params"][1]["value"] = rewritten(1.0f);
    expected["sigPath"]["blocks"]["items"][3]["params"][1]["value"] = rewritten(1.0f);
    EXPECT_EQ(doc, expected);

    // An old version alone is not enough for a true result; an EQ block has to be present.
    Json::Value noEq = document({block("mivo.preamp", {{1, 1.0}})});
    EXPECT_FALSE(MivoAmp2::EQBlockMigrator().Migrate("1.0", noEq));
}

TEST(EqMigration, ItemsThatAreAnObjectRaiseTheLibrarysTypeErrorFirst)
{
    // For items of this shape GetBlock raises std::logic_error, but the EQ rule fails earlier with
    // the JSON library's own exception. The two types are unrelated, so a caller has to catch
    // std::exception to cover both.
    Json::Value doc = parseJson(R"({"sigPath": {"blocks": {"items": {"a": {"id": "mivo.eq"}}}}})");
    EXPECT_THROW(MivoAmp2::EQBlockMigrator().Migrate("1.0", doc), Json::Exception);
    // Current documents are not looked at.
    EXPECT_NO_THROW(MivoAmp2::EQBlockMigrator().Migrate("2.0", doc));
}

// ---- first-generation cabinet ----

namespace
{
// Parameters 7 and 9 of the new cabinet for a microphone at (x, y), computed
// apart from the code in long double.
struct PositionReference
{
    long double parameter7;
    long double parameter9;
};

PositionReference referenceFor(float x, float y)
{
    // The distance from the centre (0.5, 0.5) is scaled by 4/3. For (0.5, 0.2) it is 0.3 x 4/3 =
    // 0.4, and for a corner about 0.943.
    const long double d = std::sqrt((x - 0.5L) * (x - 0.5L) + (y - 0.5L) * (y - 0.5L)) * (4.0L / 3.0L);
    // Only parameter 9 uses the clamped distance. The limit is reached 0.5625 away from the
    // centre, so among the tested points only the two corners and (0.95, 0.1) are clamped.
    const long double a = std::min(0.75L, d);
    return {-0.7366L * std::pow(d, 4) + 1.344L * std::pow(d, 3) - 0.4668L * d * d + 0.0399L * d + 0.4999L,
            -3.4166L * std::pow(a, 4) + 5.8017L * std::pow(a, 3) - 2.6388L * a * a + 0.5573L * a + 0.0475L};
}

Json::Value oldCabinet(float choice, float x, float y)
{
    // Element 1 is the microphone choice and elements 3 and 4 are its position. The floats widen
    // exactly to double when stored, so the rule gets back the same floats.
    return block("mivo.cab", {{0, 0.123}, {1, choice}, {2, 0.4}, {3, x}, {4, y}, {5, 0.9}});
}
} // namespace

TEST(CabMigration, TheOldCabinetBecomesTheCurrentOneInTheDocumentedOrder)
{
    struct Case
    {
        float choice;
        double microphoneType;
    };
    // 1e-39f is not zero but lies below the smallest normal float, and it still selects 0.001. The
    // value -0.5 selects 0.004, so the choice is not a test for "greater than zero".
    for (const Case c : {Case{0.0f, 0.001}, Case{1.0f, 0.004}, Case{1e-39f, 0.001}, Case{-0.5f, 0.004}})
    {
        SCOPED_TRACE(c.choice);
        Json::Value doc = document({block("mivo.preamp"), oldCabinet(c.choice, 0.5f, 0.5f), block("mivo.eq")});
        // A new capture for each case keeps the line counts at the end of the loop free of lines
        // from earlier cases.
        LogCapture log;
        // Version "2.0" is one the EQ rule leaves alone, yet the cabinet is still converted: an
        // old cabinet block is enough to trigger this rule.
        ASSERT_TRUE(MivoAmp2::Cab2BlockMigrator().Migrate("2.0", doc));
        EXPECT_EQ(blockIds(doc), (std::vector<std::string>{"mivo.preamp", "mivo.cab2", "mivo.eq"}));
        const Json::Value& cab = items(doc)[1];
        // Only the id changes to the new cabinet; the name from the old document is kept.
        EXPECT_EQ(cab["name"], "mivo.cab");
        const Json::Value& params = cab["params"];
        // The first six entries stand where the old ones stood: 4 replaces 1, 7 replaces 3, 8
        // replaces 4 and 9 replaces 5. The other ten ids are appended in ascending order.
        EXPECT_EQ(paramIds(params), (std::vector<int>{0, 4, 2, 7, 8, 9, 1, 3, 5, 6, 10, 11, 12, 13, 14, 15}));
        EXPECT_EQ(valueOf(params, 0), Json::Value(0.123));
        EXPECT_EQ(valueOf(params, 4).asDouble(), c.microphoneType);
        EXPECT_EQ(valueOf(params, 2).asDouble(), 0.4 * 0.5 + 0.5); // from the double, not the float
        // Centred microphone (d = 0): the polynomials' constant terms.
        EXPECT_EQ(valueOf(params, 7).asDouble(), static_cast<double>(0.4999f));
        EXPECT_EQ(valueOf(params, 9).asDouble(), static_cast<double>(0.0475f));
        EXPECT_EQ(valueOf(params, 8), Json::Value(0.5));
        // These three are stored as integers, which matters because JSON equality tells an integer
        // 0 from a real 0.0.
        for (int id : {1, 3, 6})
            EXPECT_EQ(valueOf(params, id).type(), Json::intValue) << id;
        const double tail[] = {0.75, 0.0, 0.75, 0.0, 0.8, 0.5, 0.1};
        for (int i = 0; i < 7; ++i)
        {
            // The first tail value belongs to id 5. The others belong to ids 10 to 15, since i = 1
            // gives 10 and i = 6 gives 15.
            const Json::Value value = valueOf(params, i == 0 ? 5 : 9 + i);
            EXPECT_EQ(value.type(), Json::realValue) << i;
            EXPECT_EQ(value.asDouble(), tail[i]) << i;
        }
        EXPECT_EQ(log.count("cab = "), 2);
        EXPECT_EQ(log.count("tmp = "), 1);
    }
}

TEST(CabMigration, MicrophonePositionFollowsTheLawInSinglePrecision)
{
    // The single-precision parameter 7 rounds about a dozen times on terms up
    // to 1.3: a few float steps (6e-8 each) from the exact polynomial. Only
    // parameter 9 is narrowed once from double: within one float step.
    const float points[][2] = {{0.5f, 0.5f}, {0.6f, 0.5f}, {0.5f, 0.2f},  {0.8f, 0.9f},
                               {0.0f, 0.0f}, {1.0f, 1.0f}, {0.3f, 0.65f}, {0.95f, 0.1f}};
    // Choice 0 is used throughout, so the position is the only thing that differs between the
    // documents.
    for (const auto& p : points)
    {
        SCOPED_TRACE(std::to_string(p[0]) + ", " + std::to_string(p[1]));
        Json::Value doc = document({oldCabinet(0.0f, p[0], p[1])});
        ASSERT_TRUE(MivoAmp2::Cab2BlockMigrator().Migrate("", doc));
        const Json::Value& params = items(doc)[0]["params"];
        const PositionReference expected = referenceFor(p[0], p[1]);
        const double parameter7 = valueOf(params, 7).asDouble();
        const double parameter9 = valueOf(params, 9).asDouble();
        // A double that survives the trip through float unchanged was stored from a float; a
        // result kept in double would almost surely lose digits here.
        EXPECT_EQ(parameter7, static_cast<double>(static_cast<float>(parameter7))) << "stored from a float";
        EXPECT_EQ(parameter9, static_cast<double>(static_cast<float>(parameter9))) << "stored from a float";
        EXPECT_NEAR(parameter7, static_cast<double>(expected.parameter7), 5e-7);
        // The step is the gap to the next float towards 1. It is positive because the expected
        // values stay below 1, at most about 0.35.
        const float step9 =
            std::nextafter(static_cast<float>(expected.parameter9), 1.0f) - static_cast<float>(expected.parameter9);
        EXPECT_NEAR(parameter9, static_cast<double>(expected.parameter9), step9);
    }
    // Far from the centre (d about 0.94) parameter 9 holds at its value for
    // 0.75 while parameter 7 goes on with the unclamped distance.
    Json::Value corner = document({oldCabinet(0.0f, 0.0f, 0.0f)});
    MivoAmp2::Cab2BlockMigrator().Migrate("", corner);
    // The limit value is about 0.348. Without the clamp the corner would give about 0.39, far
    // outside the tolerance of 1e-7.
    const float atLimit = static_cast<float>(-3.4166 * std::pow(0.75, 4) + 5.8017 * std::pow(0.75, 3)
                                             - 2.6388 * 0.75 * 0.75 + 0.5573 * 0.75 + 0.0475);
    EXPECT_NEAR(valueOf(items(corner)[0]["params"], 9).asDouble(), atLimit, 1e-7);
}

TEST(CabMigration, KeepsTheOldOrderAndDropsUnknownIdsWithOneLogLine)
{
    // The old list runs backwards and contains ids 7 and -1, which the old cabinet does not have.
    // The 7 in the result comes from old id 3, not from the old 7, although the new cabinet knows
    // that number.
    Json::Value doc = document(
        {block("mivo.cab", {{5, 0.9}, {4, 0.5}, {3, 0.5}, {7, 0.1}, {2, 0.4}, {1, 1.0}, {0, 0.25}, {-1, 0.5}})});
    LogCapture log;
    ASSERT_TRUE(MivoAmp2::Cab2BlockMigrator().Migrate("", doc));
    EXPECT_EQ(paramIds(items(doc)[0]["params"]),
              (std::vector<int>{9, 8, 7, 2, 4, 0, 1, 3, 5, 6, 10, 11, 12, 13, 14, 15}));
    // Both dropped ids are counted in a single line, so the log does not grow with the number of
    // unknown parameters.
    EXPECT_EQ(log.count("2 parameters without a place in mivo.cab2 dropped"), 1);

    // A cabinet already converted and an id that merely begins like the old one are both left
    // alone, which also keeps a second run harmless.
    Json::Value none = document({block("mivo.cab2"), block("mivo.cabx")});
    const Json::Value before = none;
    EXPECT_FALSE(MivoAmp2::Cab2BlockMigrator().Migrate("", none));
    EXPECT_EQ(none, before);
}

// ---- noise gate, IR loader, transformer, tone matching ----

TEST(NoisegateMigration, AMissingOrNullGateGetsTheDefaultOnly)
{
    for (const char* gate : {"absent", "null", "{}"})
    {
        SCOPED_TRACE(gate);
        Json::Value doc = document({});
        // document() always adds a gate, so the absent case has to remove it again.
        if (std::string(gate) == "absent")
            doc["sigPath"].removeMember("noisegate");
        else
            doc["sigPath"]["noisegate"] = parseJson(gate);
        const Json::Value before = doc;
        const bool changed = MivoAmp2::NoisegateBlockMigrator().Migrate("", doc);
        // An empty object is a gate that exists, so it is kept without being filled in; only null
        // and absent are replaced.
        EXPECT_EQ(changed, std::string(gate) != "{}");
        EXPECT_EQ(doc["sigPath"]["noisegate"],
                  changed ? NoiseGateModel::CreateDefaultParameter() : before["sigPath"]["noisegate"]);
    }
    // The comparison also fixes the types: "selected" is the string "false" and the value of id 2
    // is the integer 1.
    EXPECT_EQ(NoiseGateModel::CreateDefaultParameter(),
              parseJson(R"({"id": "mivo.noisegate", "isActive": true, "name": "Untitled", "selected": "false",
                            "params": [{"id": 0, "value": 0.06}, {"id": 1, "value": 0.16}, {"id": 2, "value": 1}]})"));
}

// The IR-loader, transformer and tone-matching rules: parameters of the first
// block of their id are moved or added.
TEST(ParameterMigration, MissingParametersAreAddedAndOnlyTheFirstBlockIsLookedAt)
{
    const MivoAmp2::IRLoaderBlockMigrator irLoader;
    const MivoAmp2::TransformerBlockMigrator transformer;
    const MivoAmp2::ToneMatchingBlockMigrator toneMatching;
    const Json::Value samples = parseJson("[0.5, -0.25, 0.125]");
    struct Case
    {
        // The case holds a reference to the abstract rule, so the rule objects above must outlive
        // the table.
        const MivoAmp2::BlockMigrator& rule;
        const char* blockId;
        Json::Value params;
        bool changed;
        Json::Value expected;
    };
    const Case cases[] = {
        // Samples under 8 move to 9 (appended or replacing), 8 becomes "no rate".
        {irLoader, "mivo.IRLoader", paramList({{0, 0.3}, {8, samples}}), true,
         paramList({{0, 0.3}, {8, -1.0}, {9, samples}})},
        {irLoader, "mivo.IRLoader", paramList({{9, 0.0}, {8, samples}}), true, paramList({{9, samples}, {8, -1.0}})},
        {irLoader, "mivo.IRLoader", paramList({{8, 48000.0}, {9, samples}}), false,
         paramList({{8, 48000.0}, {9, samples}})},
        {irLoader, "mivo.IRLoader", paramList({{0, 0.3}}), false, paramList({{0, 0.3}})},
        {transformer, "mivo.transformer", paramList({{9, 0.001}}), true, paramList({{9, 0.001}, {10, 0.0}})},
        {transformer, "mivo.transformer", paramList({{10, 0.2}}), true, paramList({{10, 0.2}, {9, 0.0}})},
        {transformer, "mivo.transformer", paramList({}), true, paramList({{9, 0.0}, {10, 0.0}})},
        {transformer, "mivo.transformer", paramList({{10, 0.0}, {9, 0.0}}), false, paramList({{10, 0.0}, {9, 0.0}})},
        {toneMatching, "mivo.toneMatching", paramList({{0, parseJson("[1]")}}), true,
         paramList({{0, parseJson("[1]")}, {9, -1.0}})},
        // Reported as changed also when the rate is there already.
        {toneMatching, "mivo.toneMatching", paramList({{9, 44100.0}}), true, paramList({{9, 44100.0}})},
        {toneMatching, "mivo.toneMatching", Json::Value(), true, paramList({{9, -1.0}})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.blockId + c.params.toStyledString());
        // The second block with the same id has no parameters and must still have none afterwards,
        // which shows that the rule stops at the first.
        Json::Value doc = document({block("mivo.preamp"), block(c.blockId), block(c.blockId)});
        // The list is assigned afterwards because block() builds arrays only, while one case needs
        // null parameters.
        doc["sigPath"]["blocks"]["items"][1]["params"] = c.params;
        EXPECT_EQ(c.rule.Migrate("", doc), c.changed);
        EXPECT_EQ(items(doc)[1]["params"], c.expected);
        EXPECT_EQ(items(doc)[0], block("mivo.preamp"));
        EXPECT_EQ(items(doc)[2], block(c.blockId));
    }
    Json::Value none = document({block("mivo.eq")});
    // The casts give the braced list a single element type, since the three rules are different
    // classes.
    for (const MivoAmp2::BlockMigrator* rule : {static_cast<const MivoAmp2::BlockMigrator*>(&irLoader),
                                                static_cast<const MivoAmp2::BlockMigrator*>(&transformer),
                                                static_cast<const MivoAmp2::BlockMigrator*>(&toneMatching)})
        EXPECT_FALSE(rule->Migrate("", none));
}

// ---- reverb ----

TEST(ReverbMigration, AChainWithAReverbOrWithoutTransformerGetsNoNewBlock)
{
    // The transformer would call for a new block, but the reverb already in the chain stops the
    // rule.
    Json::Value withReverb = document({block("mivo.transformer"), block("mivo.reverb", {{0, 0.7}})});
    const Json::Value before = withReverb;
    EXPECT_FALSE(MivoAmp2::ReverbBlockMigrator().Migrate("", withReverb));
    EXPECT_EQ(withReverb, before);

    Json::Value plain = document({block("mivo.preamp"), block("mivo.transformers")});
    const Json::Value plainBefore = plain;
    // Without a reverb the result is true even though no id matched and nothing was inserted, so
    // true from this rule does not prove that the document changed.
    EXPECT_TRUE(MivoAmp2::ReverbBlockMigrator().Migrate("", plain));
    EXPECT_EQ(plain, plainBefore);
}

TEST(ReverbMigration, EveryTransformerIsFollowedByANewDefaultReverb)
{
    // Creating the block needs its effect in the registry. The check fills the registry itself
    // before looking.
    if (!reverbIsRegistered())
        GTEST_SKIP() << "the effect id mivo.reverb is not registered yet";
    Json::Value doc = document(
        {block("mivo.preamp"), block("mivo.transformer"), block("mivo.eq"), block("mivo.transformer", {{9, 0.0}})});
    ASSERT_TRUE(MivoAmp2::ReverbBlockMigrator().Migrate("", doc));
    EXPECT_EQ(blockIds(doc), (std::vector<std::string>{"mivo.preamp", "mivo.transformer", "mivo.reverb", "mivo.eq",
                                                       "mivo.transformer", "mivo.reverb"}));
    const std::unique_ptr<BlockModel> fresh(BlockModel::createBlockWithId("mivo.reverb"));
    ASSERT_NE(fresh, nullptr);
    // Each insertion shifts what follows: the transformers start at 1 and 3, the first reverb goes
    // to 2, the second transformer moves to 4 and its reverb lands at 5.
    EXPECT_EQ(items(doc)[2], fresh->serializeToJson());
    EXPECT_EQ(items(doc)[5], fresh->serializeToJson());
    EXPECT_EQ(items(doc)[4], block("mivo.transformer", {{9, 0.0}}));
    // With the reverb in place the rule has nothing more to do.
    const Json::Value migrated = doc;
    EXPECT_FALSE(MivoAmp2::ReverbBlockMigrator().Migrate("", doc));
    EXPECT_EQ(doc, migrated);
}
} // namespace migration_rules_test
