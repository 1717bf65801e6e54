/*
 * Checks how BlockModel reads and writes JSON, using an engine double that records parameter calls
 * and binary arrays. Tests either feed JSON to the model and inspect those records, or fill the
 * engine and inspect the JSON. Plain blocks hold one number per parameter, while the tone
 * matching, impulse response and cabinet blocks also carry arrays, which reach the engine as
 * binary data. A false return reports a value of the wrong kind, though the usable entries around
 * it are still applied.
 */
#include "VlmModel/BlockModel.h"

#include "FakeEngine.h"
#include "Files/DocumentText.h"
#include "JsonTestSupport.h"
#include "LogCapture.h"
#include "VlmModel/JsonValueRead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
using Samples = std::vector<float>;
// Key into the engine's binaryData under which the match filter and the impulse responses are
// found.
const std::pair<int, int> kData0Channel0{0, 0};
} // namespace

TEST(BlockModelJson, PlainBlockRoundTrip)
{
    // The second argument is the number of parameters the engine offers, hence three entries in
    // params.
    BoundBlock source("mivo.preamp", 3);
    source.model->setParamValueTo(0.1f, 0, nullptr);
    source.model->setParamValueTo(0.2f, 1, nullptr);
    source.model->setParamValueTo(0.3f, 2, nullptr);
    source.model->activate();
    source.model->set("name", __VlmValue__<std::string>("Lead"));
    const Json::Value json = source.model->serializeToJson();
    EXPECT_EQ(json["params"].size(), 3u);
    EXPECT_TRUE(json["params"][1]["value"].isDouble());
    // The float is widened without decimal rounding, so it equals 0.2f as a double and not the
    // literal 0.2.
    EXPECT_EQ(json["params"][1]["value"].asDouble(), static_cast<double>(0.2f));
    EXPECT_EQ(json["isActive"], Json::Value(true));
    EXPECT_EQ(json["selected"], Json::Value("false"));

    BoundBlock copy("mivo.preamp", 3);
    EXPECT_TRUE(copy.model->deserializeJson(json));
    EXPECT_EQ(copy.model->serializeToJson(), json);
    // Reading a state switches the effect on once, not once per member read.
    EXPECT_EQ(copy.engine->activateCalls, 1);
}

TEST(BlockModelJson, PlainBlockSkipsIncompleteEntriesAndAMissingIsActiveSwitchesOff)
{
    BoundBlock block("mivo.preamp");
    // Switched on first, so the inactive state at the end must come from the missing isActive.
    block.engine->activate();
    EXPECT_TRUE(block.model->deserializeJson(
        parseJson(R"({"id": "mivo.preamp", "params": [{"id": 1}, {"value": 0.5}, {"id": 4, "value": 0.9}]})")));
    // The first entry lacks a value and the second an id, which leaves id 4. Incomplete entries do
    // not make the read fail, unlike values of the wrong kind.
    ASSERT_EQ(block.engine->setParamCalls.size(), 1u);
    EXPECT_EQ(block.engine->setParamCalls[0], std::make_pair(4, 0.9f));
    EXPECT_FALSE(block.engine->isActive());
}

TEST(BlockModelJson, WrongKindsInParamsAreReportedAndTheRestIsRead)
{
    LogCapture log;
    BoundBlock block("mivo.preamp");
    // Starts as true so that the check for false cannot pass if the call throws before assigning.
    bool read = true;
    EXPECT_NO_THROW(read = block.model->deserializeJson(parseJson(
                        R"({"id": "mivo.preamp", "params": [{"id": 1, "value": "loud"}, {"id": "2", "value": 0.5},
                                                              {"id": 3, "value": 0.7}], "isActive": true})")));
    EXPECT_FALSE(read);
    // The id "2" is text and is not converted to a number, so its entry is dropped along with
    // "loud".
    ASSERT_EQ(block.engine->setParamCalls.size(), 1u);
    EXPECT_EQ(block.engine->setParamCalls[0], std::make_pair(3, 0.7f));
    // isActive is still read after the faulty params entries.
    EXPECT_TRUE(block.engine->isActive());
    EXPECT_EQ(log.count("JSON value of params value is a string, not a number"), 1);
    EXPECT_EQ(log.count("JSON value of params id is a string"), 1);
    EXPECT_FALSE(block.model->deserializeJson(parseJson(R"({"id": "mivo.preamp", "params": 4})")));
}

// JSON holds no infinity: a value beyond the float range reads as the float's
// limit, an infinite value is written as that limit, and what is written reads back.
TEST(BlockModelJson, NumbersBeyondTheFloatRangeAreHeldAtItsLimitBothWays)
{
    BoundBlock block("mivo.preamp", 3);
    EXPECT_TRUE(block.model->deserializeJson(parseJson(
        R"({"id": "mivo.preamp", "params": [{"id": 0, "value": 1e39}, {"id": 1, "value": -1e39},
                                             {"id": 2, "value": 0.5}]})")));
    ASSERT_EQ(block.engine->setParamCalls.size(), 3u);
    // 1e39 lies above the largest float, about 3.4e38, so it is held there instead of turning into
    // infinity.
    EXPECT_EQ(block.engine->setParamCalls[0].second, std::numeric_limits<float>::max());
    EXPECT_EQ(block.engine->setParamCalls[1].second, std::numeric_limits<float>::lowest());
    EXPECT_EQ(block.engine->setParamCalls[2].second, 0.5f);

    block.model->setParamValueTo(std::numeric_limits<float>::infinity(), 2, nullptr);
    const Json::Value json = block.model->serializeToJson();
    Json::StreamWriterBuilder writer;
    const std::string text = Json::writeString(writer, json);
    // jsoncpp writes an infinite double as 1e+9999, so finding that text would mean infinity got
    // through.
    EXPECT_EQ(text.find("e+9999"), std::string::npos) << text;
    const Json::Value back = parseJson(text);
    EXPECT_EQ(back["params"][2]["value"].asDouble(), static_cast<double>(std::numeric_limits<float>::max()));
}

TEST(JsonValueRead, NumbersTooLargeForADoubleCostOnlyThemselves)
{
    // Member b holds number-like text and an escaped quote. The rewriting must follow strings and
    // escapes, or it would alter this text.
    const std::string older = R"({"a": 1e+9999, "b": "1e+9999 \" -1e+9999", "c": [-1e+9999, 2.5e-3, -7], "d": true})";
    // Shows that the text cannot be parsed as it stands, so the reads below depend on the
    // rewriting.
    EXPECT_THROW(parseJson(older), std::runtime_error);
    const Json::Value read = parseJson(withOverflowingNumbersHeld(older));
    EXPECT_EQ(read["a"].asDouble(), std::numeric_limits<double>::max());
    EXPECT_EQ(read["b"].asString(), "1e+9999 \" -1e+9999");
    // The sign is kept: a negative overflow becomes the lowest double, not the largest.
    EXPECT_EQ(read["c"][0].asDouble(), std::numeric_limits<double>::lowest());
    EXPECT_EQ(read["c"][1].asDouble(), 2.5e-3);
    EXPECT_EQ(read["c"][2].asInt(), -7);
    EXPECT_TRUE(read["d"].asBool());
    float held = 0.0f;
    EXPECT_TRUE(readJsonFloat(read["a"], "a", held));
    // The held double is still beyond the float range, so readJsonFloat limits it a second time.
    EXPECT_EQ(held, std::numeric_limits<float>::max());
}

TEST(BlockModelJson, ToneMatchingWritesParameterZeroLast)
{
    BoundBlock block("mivo.toneMatching");
    EXPECT_TRUE(block.model->deserializeJson(parseJson(R"({"id": "mivo.toneMatching", "params": [
        {"id": 100, "value": 0.4}, {"id": 0, "value": [0.5, -0.25]}, {"id": 3, "value": 0.8},
        {"id": 101, "value": 1}, {"id": 102, "value": 1}, {"id": 103, "value": [1, 2]}, {"id": 104, "value": 7},
        {"id": 0, "value": 0.9}]})")));
    const auto& calls = block.engine->setParamCalls;
    // Of eight entries two become parameter calls. Id 3 is passed on as it comes, and the 0.4 of
    // id 100 is kept back and written as parameter 0 at the end. The plain numbers under 0, 101,
    // 102 and 104 cause no call.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(3, 0.8f));
    EXPECT_EQ(calls[1], std::make_pair(0, 0.4f));
    EXPECT_EQ(block.engine->binaryData.at(kData0Channel0), (Samples{0.5f, -0.25f}));
    // The array under id 103 is stored under its own key, apart from the match filter.
    EXPECT_EQ(block.engine->binaryData.at({1, -1}), (Samples{1.0f, 2.0f}));
    EXPECT_EQ(block.engine->binaryData.count({2, -1}), 0u); // 104 without an array is skipped
}

TEST(BlockModelJson, ToneMatchingWithoutCommandSetsParameterZeroToZeroAtTheEnd)
{
    BoundBlock block("mivo.toneMatching");
    EXPECT_TRUE(
        block.model->deserializeJson(parseJson(R"({"id": "mivo.toneMatching", "params": [{"id": 5, "value": 0.5}]})")));
    ASSERT_EQ(block.engine->setParamCalls.size(), 2u);
    // With no id 100 in the JSON, parameter 0 is still written last, with 0.
    EXPECT_EQ(block.engine->setParamCalls.back(), std::make_pair(0, 0.0f));
}

TEST(BlockModelJson, ToneMatchingWritesFilterCommandAndHeldSpectra)
{
    BoundBlock block("mivo.toneMatching", 3);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // JSON has no NaN, so the middle value is expected as 0.0, as is the infinity in the spectrum
    // below.
    block.engine->binaryData[kData0Channel0] = {0.5f, nan, 0.25f};
    block.engine->setParam(0, 0.3f);
    block.engine->setParam(1, 1.0f); // a source spectrum is held
    // Written under id 103 because parameter 1 is not 0.
    block.engine->realtimeData[0] = {-3.0f, std::numeric_limits<float>::infinity()};
    block.engine->realtimeData[1] = {-6.0f}; // parameter 2 is 0: not written
    const Json::Value params = block.model->serializeToJson()["params"];
    // The filter array takes id 0, so the value of parameter 0 goes under id 100. Its long decimal
    // is 0.3f widened to a double.
    const Json::Value expected = parseJson(R"([
        {"id": 0, "value": [0.5, 0.0, 0.25]}, {"id": 100, "value": 0.30000001192092896},
        {"id": 1, "value": 1.0}, {"id": 2, "value": 0.0}, {"id": 103, "value": [-3.0, 0.0]}])");
    EXPECT_EQ(params, expected);
}

TEST(BlockModelJson, IrLoaderRoundTripRestoresResponseParametersAndFileFacts)
{
    BoundBlock source("mivo.IRLoader", 9);
    source.engine->binaryData[kData0Channel0] = {1.0f, 0.5f, -0.125f};
    for (int i = 0; i < 9; ++i)
        source.model->setParamValueTo(0.1f * static_cast<float>(i), i, nullptr);
    source.model->set("wavFileName", __VlmValue__<std::string>("room.wav"));
    source.model->set("wavSampleRate", __VlmValue__<float>(48000.0f));
    source.model->set("wavBitDepth", __VlmValue__<unsigned int>(24u));
    const Json::Value json = source.model->serializeToJson();
    // Nine parameters take ids 0 to 8, and the response follows as a tenth entry with id 9.
    ASSERT_EQ(json["params"].size(), 10u);
    EXPECT_EQ(json["params"][9]["id"], Json::Value(9));
    EXPECT_EQ(json["wavFileName"], Json::Value("room.wav"));
    EXPECT_EQ(json["wavBitDepth"], Json::Value(24u));

    BoundBlock copy("mivo.IRLoader", 9);
    EXPECT_TRUE(copy.model->deserializeJson(json));
    EXPECT_EQ(copy.engine->binaryData.at(kData0Channel0), (Samples{1.0f, 0.5f, -0.125f}));
    // Comparing the whole documents also covers the nine parameters and the bit depth.
    EXPECT_EQ(copy.model->serializeToJson(), json);
    EXPECT_EQ(copy.model->getFloat("wavSampleRate"), 48000.0f);
}

TEST(BlockModelJson, IrLoaderWithoutRateStoresMinusOneAndPassesItToParameterEight)
{
    // One engine set-up: how many parameters it has, what parameter 8 holds before reading, and
    // whether the missing rate is passed on to it.
    struct Case
    {
        int parameters;
        float parameter8;
        bool rateReachesParameter8;
    };
    const Case cases[] = {
        {8, 0.0f, true},  // eight parameters
        {9, -1.0f, true}, // a negative parameter 8
        {9, 0.5f, false},
    };
    for (const auto& c : cases)
    {
        BoundBlock block("mivo.IRLoader", c.parameters);
        block.engine->setParam(8, c.parameter8);
        // Drops the call made by the set-up line above, so front and back below come from reading
        // the JSON.
        block.engine->setParamCalls.clear();
        EXPECT_TRUE(block.model->deserializeJson(parseJson(R"({"id": "mivo.IRLoader", "wavFileName": "a.wav",
            "params": [{"id": 0, "value": 0.5}, {"id": 1, "value": [0.25]}]})")));
        // The model stores -1 in all three cases, whether or not parameter 8 receives it.
        EXPECT_EQ(block.model->getFloat("wavSampleRate"), -1.0f);
        // The response sits under id 1 here and id 9 in the round trip; the array value marks it,
        // not the id.
        EXPECT_EQ(block.engine->binaryData.at(kData0Channel0), Samples{0.25f});
        const auto& calls = block.engine->setParamCalls;
        EXPECT_EQ(calls.front(), std::make_pair(0, 0.5f));
        EXPECT_EQ(calls.back() == std::make_pair(8, -1.0f), c.rateReachesParameter8) << c.parameters;
    }
}

TEST(BlockModelJson, CabinetMatchCombinationTakesArraysAsItsResponse)
{
    BoundBlock block("mivo.CabAMCombine");
    EXPECT_TRUE(block.model->deserializeJson(parseJson(
        R"({"id": "mivo.CabAMCombine", "params": [{"id": 0, "value": 0.5}, {"id": 7, "value": [0.1, 0.2]}]})")));
    // The array entry causes no parameter call, even though it carries a parameter id, 7.
    EXPECT_EQ(block.engine->setParamCalls, (std::vector<std::pair<int, float>>{{0, 0.5f}}));
    EXPECT_EQ(block.engine->binaryData.at(kData0Channel0), (Samples{0.1f, 0.2f}));
}

TEST(BlockModelJson, ArraysWithSomethingElseThanNumbersAreReported)
{
    LogCapture log;
    BoundBlock block("mivo.toneMatching");
    EXPECT_FALSE(block.model->deserializeJson(
        parseJson(R"({"id": "mivo.toneMatching", "params": [{"id": 0, "value": [1, "x"]}]})")));
    // The array is dropped whole: the valid 1 before the string does not reach the engine either.
    EXPECT_EQ(block.engine->binaryData.count(kData0Channel0), 0u);
    EXPECT_EQ(log.count("match filter element is a string"), 1);
}
