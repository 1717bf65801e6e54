/*
 * Checks the migration that puts a cabinet or an impulse response loader in the place of a
 * combined block and appends a tone matching block to the chain. Tests build a document with
 * combined(), run it through migrate() and compare block ids, parameter ids and values. Parameter
 * 11 of the combined block chooses the road: 0 leads to the cabinet, the other numbers tried lead
 * to the loader. Expected values are written as floats and widened to double, because the
 * comparisons are exact.
 */
#include "VlmModel/Amp2BlockMigrator/BlockMigrators.h"
#include "VlmModel/Amp2BlockMigrator/CabAMCombineMigrationHelper.h"
#include "VlmModel/Amp2BlockMigrator/MicrophonePositionLaw.h"

#include "JsonTestSupport.h"
#include "MigrationTestSupport.h"

#include <gtest/gtest.h>

namespace cab_am_combine_migration_test
{
using namespace migration_test;

namespace
{
const Json::Value kCoefficients = parseJson("[0.5, 0.25, -0.125]");

// A combined block whose mapped parameters (but the centred microphone) differ.
Json::Value combined(double mode, bool withFilter = true)
{
    Json::Value entry = block("mivo.CabAMCombine", {{0, 0.11},
                                                    {1, 1.0},
                                                    {2, 0.4},
                                                    {3, 0.5},
                                                    {4, 0.5},
                                                    {5, 0.55},
                                                    {6, 0.66},
                                                    {7, 0.77},
                                                    {8, 0.88},
                                                    {9, 0.99},
                                                    {10, 0.1},
                                                    {11, mode},
                                                    {12, 0.3},
                                                    {13, 0.13},
                                                    {14, 0.14},
                                                    {15, 0.15},
                                                    {16, 0.16},
                                                    {17, 0.17},
                                                    {18, 0.18}});
    // The coefficients are a JSON array stored as the value of parameter 100, unlike the plain
    // numbers above. Leaving them out is how the tests get a matcher without parameters.
    if (withFilter)
        entry["params"].append(paramList({{100, kCoefficients}})[0]);
    return entry;
}

// Float values as the doubles documents store them.
std::vector<double> floatsOf(std::initializer_list<float> values)
{
    // Widening keeps the float's rounding: 0.4f becomes 0.4000000059604645 and not 0.4, so
    // expectations written as plain doubles would not compare equal.
    return {values.begin(), values.end()};
}

Json::Value migrate(const Json::Value& doc)
{
    // Migrate edits its argument in place, so it works on a copy and the caller can still compare
    // the result with the untouched document.
    Json::Value copy = doc;
    EXPECT_TRUE(MivoAmp2::CabAMCombineBlockMigrator().Migrate("2.0", copy));
    return copy;
}

void expectValues(const Json::Value& params, const std::vector<int>& ids, const std::vector<double>& values)
{
    // The loop below indexes by position, so the ids must agree in number and order first. A
    // failure here leaves only this helper, and the calling test goes on.
    ASSERT_EQ(paramIds(params), ids);
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        // asDouble() would accept an integer too, so the type check is what demands that whole
        // values such as 0 or 1 are stored as reals.
        EXPECT_EQ(params[static_cast<Json::Value::ArrayIndex>(i)]["value"].type(), Json::realValue) << ids[i];
        EXPECT_EQ(params[static_cast<Json::Value::ArrayIndex>(i)]["value"].asDouble(), values[i]) << ids[i];
    }
}

const std::vector<int> kIds0To21 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
} // namespace

// Cabinet parameter 2 shows a scaled value: the old 0.4 becomes 0.4 * 0.5 + 0.5 = 0.7. Ids 16 to
// 20 carry the old 6 to 10 over unchanged, from 0.66 to 0.1.
TEST(CabAMCombineMigration, CabinetModeSplitsIntoCabinetAndAppendedToneMatching)
{
    const Json::Value doc = document({block("mivo.preamp"), combined(0.0), block("mivo.reverb")});
    const Json::Value migrated = migrate(doc);
    // The cabinet takes the combined block's own position between its neighbours, while the
    // matcher goes behind the last block.
    EXPECT_EQ(blockIds(migrated),
              (std::vector<std::string>{"mivo.preamp", "mivo.cab2", "mivo.reverb", "mivo.toneMatching"}));
    EXPECT_EQ(migrated["sigPath"]["noisegate"], doc["sigPath"]["noisegate"]);

    // Microphone centred: the position law's constant terms; choice 1: type 0.004.
    expectValues(items(migrated)[1]["params"], kIds0To21, floatsOf({0.11f,   0.0f,    0.4f * 0.5f + 0.5f,
                                                                    0.0f,    0.004f,  0.75f,
                                                                    0.0f,    0.4999f, 0.5f,
                                                                    0.0475f, 0.0f,    0.75f,
                                                                    1.0f,    0.8f,    0.5f,
                                                                    0.1f,    0.66f,   0.77f,
                                                                    0.88f,   0.99f,   0.1f,
                                                                    -1.0f}));

    // Tone matching, cabinet road: ids 1 to 8 from the old 1 to 8.
    const Json::Value& match = items(migrated)[3]["params"];
    EXPECT_EQ(paramIds(match), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100}));
    // The list stored under the old id 100 moves to id 0, and id 100 of the matcher holds a plain
    // number instead.
    EXPECT_EQ(match[0]["value"], kCoefficients);
    // The list starts at id 1, hence the shift by one: id 5 is compared with copied[4], which is
    // 0.55.
    const std::vector<double> copied = floatsOf({1.0f, 0.4f, 0.5f, 0.5f, 0.55f, 0.66f, 0.77f, 0.88f});
    for (int id = 1; id <= 8; ++id)
        EXPECT_EQ(valueOf(match, id).asDouble(), copied[static_cast<std::size_t>(id - 1)]) << id;
    // Id 9 is the one number stored as an integer, so its type is checked apart from the real
    // values.
    EXPECT_EQ(valueOf(match, 9).type(), Json::intValue);
    EXPECT_EQ(valueOf(match, 9).asInt(), -1);
    EXPECT_EQ(valueOf(match, 100).asDouble(), 0.4000000059604645);
}

TEST(CabAMCombineMigration, ImpulseResponseModeMakesAnIrLoaderWithFullLengthAndNoRate)
{
    // The values 2 and -1 show that the loader is not tied to mode 1.
    for (double mode : {1.0, 2.0, -1.0})
    {
        SCOPED_TRACE(mode);
        const Json::Value migrated = migrate(document({block("mivo.preamp"), combined(mode), block("mivo.reverb")}));
        EXPECT_EQ(blockIds(migrated),
                  (std::vector<std::string>{"mivo.preamp", "mivo.IRLoader", "mivo.reverb", "mivo.toneMatching"}));
        // Ids 0 to 6 take the old 12 to 18 in order. Ids 7 and 8 have no source in the old block
        // and get the fixed values 1 and -1.
        expectValues(items(migrated)[1]["params"], {0, 1, 2, 3, 4, 5, 6, 7, 8},
                     floatsOf({0.3f, 0.13f, 0.14f, 0.15f, 0.16f, 0.17f, 0.18f, 1.0f, -1.0f}));
        // Tone matching, response road: ids 1 to 3 from the old 1 to 3, 4 to 8 from 6 to 10.
        const Json::Value& match = items(migrated)[3]["params"];
        // The old 4 and 5 are skipped on this road, so id 4 receives 0.66 from the old 6, where
        // the cabinet road gives it 0.5 from the old 4.
        const std::vector<double> copied = floatsOf({1.0f, 0.4f, 0.5f, 0.66f, 0.77f, 0.88f, 0.99f, 0.1f});
        for (int id = 1; id <= 8; ++id)
            EXPECT_EQ(valueOf(match, id).asDouble(), copied[static_cast<std::size_t>(id - 1)]) << id;
    }
}

TEST(CabAMCombineMigration, NewEntriesCarryTheDefaultsAndNoSelection)
{
    const Json::Value migrated = migrate(document({combined(0.0, false)}));
    for (const auto& entry : items(migrated))
    {
        // Comparing the full member list also catches additions: an entry that carried a
        // "selected" member would fail here.
        EXPECT_EQ(entry.getMemberNames(), (std::vector<std::string>{"id", "isActive", "name", "params"}));
        EXPECT_EQ(entry["isActive"], Json::Value(true));
        EXPECT_EQ(entry["name"], Json::Value("Untitled"));
    }
    // Without coefficients (absent, or an empty list) the matcher has no parameters.
    EXPECT_TRUE(items(migrated)[1]["params"].isNull());
    Json::Value emptyFilter = document({combined(0.0, false)});
    emptyFilter["sigPath"]["blocks"]["items"][0]["params"].append(paramList({{100, Json::Value(Json::arrayValue)}})[0]);
    EXPECT_TRUE(items(migrate(emptyFilter))[1]["params"].isNull());

    // Null parameters stay in the entry as an explicit null member and are not left out.
    EXPECT_EQ(MivoAmp2::CabAMCombineMigrationHelper::CreateDefaulfBlockItem("x", Json::Value()),
              parseJson(R"({"id": "x", "isActive": true, "name": "Untitled", "params": null})"));
}

TEST(CabAMCombineMigration, EveryCombinedBlockTakesTheFirstOnesCabinetAndOneMatcherIsAppended)
{
    // On its own this block's mode of 1 would give an impulse response loader, so a cabinet in its
    // place shows that the first block decides for both.
    Json::Value second = combined(1.0);
    const Json::Value migrated = migrate(document({combined(0.0), block("mivo.eq"), second}));
    EXPECT_EQ(blockIds(migrated), (std::vector<std::string>{"mivo.cab2", "mivo.eq", "mivo.cab2", "mivo.toneMatching"}));
    EXPECT_EQ(items(migrated)[0], items(migrated)[2]);
}

TEST(CabAMCombineMigration, MicrophoneChoiceAndPositionFollowTheFirstGenerationLaw)
{
    Json::Value off = combined(0.0);
    // Indexing by position works because combined() lists ids 0 to 18 without gaps, so params[n]
    // is parameter n.
    off["params"][1]["value"] = 0.0;
    off["params"][3]["value"] = 0.8;
    off["params"][4]["value"] = 0.1;
    const Json::Value migrated = migrate(document({off}));
    const Json::Value& params = items(migrated)[0]["params"];
    // The old parameter 1 chooses the microphone type: 0 gives 0.001 here, while 1 gives 0.004 in
    // the cabinet test above.
    EXPECT_EQ(valueOf(params, 4).asDouble(), static_cast<double>(0.001f));
    // The expectation comes from the position law itself, so this test checks that old parameters
    // 3 and 4 feed it in this order, not the formula.
    const MivoAmp2::MicrophoneOnePosition position = MivoAmp2::microphoneOnePositionOf(0.8f, 0.1f);
    EXPECT_EQ(valueOf(params, 7).asDouble(), static_cast<double>(position.parameter7));
    EXPECT_EQ(valueOf(params, 9).asDouble(), static_cast<double>(position.parameter9));
}

TEST(CabAMCombineMigration, WithoutACombinedBlockNothingIsTouched)
{
    // The second id only begins like the combined one, so the id has to match as a whole.
    Json::Value doc = document({block("mivo.cab2"), block("mivo.CabAMCombinex")});
    const Json::Value before = doc;
    EXPECT_FALSE(MivoAmp2::CabAMCombineBlockMigrator().Migrate("", doc));
    EXPECT_EQ(doc, before);
    // A document without a signal path gives null from the helper instead of an exception.
    EXPECT_TRUE(MivoAmp2::CabAMCombineMigrationHelper()(parseJson("{}")).isNull());
}

TEST(CabAMCombineMigration, AModeThatIsNotANumberRaisesTheLibrarysTypeError)
{
    Json::Value doc = document({combined(0.0)});
    doc["sigPath"]["blocks"]["items"][0]["params"][11]["value"] = "impulse";
    // The copy is taken after the bad mode is put in, so the last check shows that the exception
    // leaves the document exactly as it was handed over.
    const Json::Value before = doc;
    EXPECT_THROW(MivoAmp2::CabAMCombineBlockMigrator().Migrate("", doc), Json::Exception);
    EXPECT_EQ(doc, before);
}
} // namespace cab_am_combine_migration_test
