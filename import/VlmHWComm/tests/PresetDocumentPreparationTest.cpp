/*
 * Checks the steps that prepare a preset document before and after conversion: dropping real-time
 * parameters, writing a loader block's file description under sigPath.misc, and putting a
 * description back into the block. Documents are built from JSON text by chain and looked into
 * through blockAt. RemoveRealTimeData returns its result, while PreProcessMiscData and
 * PostProcessMiscData change the document they are given, so the tests for those two copy it first
 * wherever nothing may change.
 */
#include "PresetDocumentPreparation.h"
#include "PresetJsonKinds.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

using vlmhw::PostProcessMiscData;
using vlmhw::PreProcessMiscData;
using vlmhw::RemoveRealTimeData;

namespace
{
// The argument must be the whole JSON value of items, brackets included; the three braces added
// after it close blocks, sigPath and the document.
Json::Value chain(const std::string& items)
{
    return parsed(R"({"sigPath": {"blocks": {"items": )" + items + "}}}");
}

std::vector<std::string> parameterIds(const Json::Value& block)
{
    std::vector<std::string> ids;
    // The styled text keeps the kind of each id apart: the number 101 gives 101, the string gives
    // "101" in quotes, and a missing id gives null, each followed by a newline.
    for (const Json::Value& parameter : block["params"])
        ids.push_back(parameter["id"].toStyledString());
    return ids;
}

// Returns a reference into the document, so the document must outlive it. Const access in jsoncpp
// adds no missing members.
const Json::Value& blockAt(const Json::Value& document, int index)
{
    return document["sigPath"]["blocks"]["items"][index];
}

const char* kIrLoader =
    R"({"id": "mivo.IRLoader", "wavBitDepth": 24, "wavFileName": "room.wav", "wavSampleRate": 48000})";
} // namespace

TEST(RemoveRealTimeData, DropsOnlyTheToneMatchingAnalysis)
{
    // Ids 101 to 104 go only when they are numbers in the tone matching block. The text "101", the
    // parameter without an id and the reverb's own 101 and 104 must stay.
    const Json::Value document = chain(R"([
        {"id": "mivo.toneMatching", "params": [{"id": 0, "value": [1]}, {"id": 9, "value": 1},
            {"id": 100, "value": 2}, {"id": 101, "value": 3}, {"id": 102, "value": 3},
            {"id": 103, "value": 3}, {"id": 104, "value": 3}, {"id": "101", "value": 3}, {"value": 4}]},
        {"id": "mivo.reverb", "params": [{"id": 101, "value": 3}, {"id": 104, "value": 3}]}])");
    const Json::Value result = RemoveRealTimeData(document);
    EXPECT_EQ(parameterIds(blockAt(result, 0)),
              (std::vector<std::string>{"0\n", "9\n", "100\n", "\"101\"\n", "null\n"}));
    EXPECT_EQ(blockAt(result, 1), blockAt(document, 1));
}

TEST(RemoveRealTimeData, DocumentsOfOtherShapesPassUnchanged)
{
    // The shapes go wrong at different depths: items as an object, sigPath as a number, an array
    // at the root, then params as a number beside a block that is no object. jsoncpp raises an
    // error on member access to a wrong kind, so each level needs its kind checked first.
    for (const char* text : {R"({"sigPath": {"blocks": {"items": {"a": 1}}}})", R"({"sigPath": 3})", "[1, 2]",
                             R"({"sigPath": {"blocks": {"items": [{"id": "mivo.toneMatching", "params": 7}, 5]}}})"})
    {
        const Json::Value document = parsed(text);
        EXPECT_EQ(RemoveRealTimeData(document), document) << text;
    }
}

TEST(PreProcessMiscData, WritesTheFirstIrLoadersDescriptionAsOneLine)
{
    Json::Value document =
        chain(std::string("[") + kIrLoader + R"(, {"id": "mivo.IRLoader", "wavBitDepth": 16, "wavFileName": "other.wav",
                                      "wavSampleRate": 44100}])");
    PreProcessMiscData(document);
    // The value is JSON held as text inside the document, so it has to be parsed a second time
    // before its members can be compared.
    const std::string text = document["sigPath"]["misc"]["irloader"]["value"].asString();
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const Json::Value item = parsed(text);
    EXPECT_EQ(item["wavBitDepth"].asInt(), 24);
    EXPECT_EQ(item["wavFileName"].asString(), "room.wav");
    EXPECT_EQ(item["wavSampleRate"].asDouble(), 48000.0);
}

TEST(PreProcessMiscData, NeedsAllThreeMembersOfTheRightKinds)
{
    // In turn: no sample rate, a bit depth given as text, a file name given as a list. One bad
    // member stops the whole description, and no partial misc entry is left behind.
    for (const char* block :
         {R"({"id": "mivo.IRLoader", "wavBitDepth": 24, "wavFileName": "a.wav"})",
          R"({"id": "mivo.IRLoader", "wavBitDepth": "24", "wavFileName": "a.wav", "wavSampleRate": 1})",
          R"({"id": "mivo.IRLoader", "wavBitDepth": 24, "wavFileName": [], "wavSampleRate": 1})"})
    {
        Json::Value document = chain(std::string("[") + block + "]");
        const Json::Value before = document;
        PreProcessMiscData(document);
        EXPECT_EQ(document, before) << block;
    }
}

TEST(PostProcessMiscData, RestoresTheFirstIrLoader)
{
    Json::Value document = chain(R"([{"id": "mivo.reverb"}, {"id": "mivo.IRLoader"}, {"id": "mivo.IRLoader"}])");
    // Only the name is supplied. The other two members are still created, as integer 0 and real
    // 0.0; jsoncpp equality compares kinds too, so these checks pin both kind and value.
    PostProcessMiscData(document, parsed(R"({"wavFileName": "../../etc/passwd"})"));
    const Json::Value& first = blockAt(document, 1);
    EXPECT_EQ(first["wavBitDepth"], Json::Value(0));
    EXPECT_EQ(first["wavFileName"], Json::Value("../../etc/passwd")) << "device text stays a name";
    EXPECT_EQ(first["wavSampleRate"], Json::Value(0.0));
    EXPECT_FALSE(blockAt(document, 2).isMember("wavFileName"));
    EXPECT_FALSE(blockAt(document, 0).isMember("wavFileName"));
}

TEST(PostProcessMiscData, SkipsItemsOfTheWrongKind)
{
    // Three items hold a known member of the wrong kind, one is a list, and one has none of the
    // known members. The block must keep its 24, room.wav and 48000 rather than fall back to
    // zeros.
    const char* items[] = {
        R"({"wavBitDepth": "24"})", R"({"wavFileName": 5})", R"({"wavSampleRate": "fast"})",
        R"(["wavFileName"])",       R"({"other": 1})",
    };
    for (const char* item : items)
    {
        Json::Value document = chain(std::string("[") + kIrLoader + "]");
        const Json::Value before = document;
        PostProcessMiscData(document, parsed(item));
        EXPECT_EQ(document, before) << item;
    }
    // Here the loader block stands directly under items instead of in a list, so it must not be
    // found.
    Json::Value notAList = parsed(R"({"sigPath": {"blocks": {"items": {"id": "mivo.IRLoader"}}}})");
    const Json::Value before = notAList;
    PostProcessMiscData(notAList, parsed(R"({"wavFileName": "a.wav"})"));
    EXPECT_EQ(notAList, before);
}
