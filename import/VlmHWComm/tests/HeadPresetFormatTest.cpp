/*
 * Encodes JSON presets with the head converter, checks the stored bytes at fixed offsets and
 * decodes them again to compare the JSON. The encode helper hands three texts to
 * CreateFromJsonString; GetMetaJson, GetTemplateJson and GetDataJson turn the bytes back. Meta,
 * template and data follow each other, each as a four-byte little-endian length and its body, so
 * an offset holds only while the sections before it keep their size. Input the encoder would not
 * write, such as unknown sections or wrong lengths, is built by hand around dataOnlyPreset or
 * patched into a valid preset.
 */
#include "HeadPresetLayout.h"
#include "PresetTestSupport.h"
#include "VlmBinaryPresetConverterHead.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

// The head and rack presets: meta, template and data sections in one
// buffer of at most 5120 bytes, and device bytes read back without ever
// reading past them.
namespace head_preset_format_test
{
using vlmhw::VlmBinaryPresetConverterHead;

const VlmBinaryPresetConverterHead kHead;

// Reads four bytes with the lowest first. The call to at() throws beyond the end, so a preset that
// is too short fails the test instead of giving stray values.
uint32_t u32At(const Bytes& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes.at(at)) | static_cast<uint32_t>(bytes.at(at + 1)) << 8
           | static_cast<uint32_t>(bytes.at(at + 2)) << 16 | static_cast<uint32_t>(bytes.at(at + 3)) << 24;
}

int32_t i32At(const Bytes& bytes, size_t at)
{
    return static_cast<int32_t>(u32At(bytes, at));
}

float f32At(const Bytes& bytes, size_t at)
{
    const uint32_t bits = u32At(bytes, at);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void appendF32(Bytes& out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    appendU32(out, bits);
}

// A preset without meta and template (M = 0, T = 0) around a data body.
Bytes dataOnlyPreset(const Bytes& body)
{
    // M and T are 0, so D is at offset 8 and the body starts at 12. A test that patches the length
    // relies on this.
    Bytes preset;
    appendU32(preset, 0);
    appendU32(preset, 0);
    appendU32(preset, static_cast<uint32_t>(body.size()));
    preset.insert(preset.end(), body.begin(), body.end());
    return preset;
}

// The extra text lands inside sigPath after blocks, so it has to begin with a comma. The items are
// pasted unchecked, which lets a test pass something that is no block, such as 7.
std::string chain(const std::string& items, const std::string& extra = "")
{
    return R"({"sigPath": {"blocks": {"items": [)" + items + "]}" + extra + "}}";
}

std::string numbers(int count, double start = 0.0, double step = 0.001)
{
    std::string list = "[";
    for (int i = 0; i < count; ++i)
        list += (i ? ", " : "") + std::to_string(start + step * i);
    return list + "]";
}

// Data sections start at 48 when the preset has a meta and a template.
constexpr size_t kDataLengthAt = 48;
// M, 36 bytes of meta, T and 4 bytes of template come first, which puts D at 4 + 36 + 4 + 4 = 48,
// the block count N at 52 and the first record at 56.
constexpr size_t kFirstRecordAt = 56;
const char* kMeta = R"({"version": "2.1", "displayName": "Tweed"})";
const char* kTemplate = R"({"case_material": "case_material_Tweed Lux.png"})";

Bytes encode(const std::string& data, const std::string& meta = kMeta, const std::string& templateText = kTemplate)
{
    return kHead.CreateFromJsonString(data, meta, templateText);
}

TEST(HeadPresetMeta, VersionAndNameAreStoredAndReadBack)
{
    const Bytes preset = encode("{}");
    ASSERT_GE(preset.size(), 40u);
    // The 36 bytes are four for the version and 32 for the name. Version 2.1 is stored with the
    // major number in the upper 16 bits, giving 0x20001.
    EXPECT_EQ(i32At(preset, 0), 36);
    EXPECT_EQ(u32At(preset, 4), 0x20001u);
    EXPECT_EQ(std::string(preset.begin() + 8, preset.begin() + 13), "Tweed");
    EXPECT_EQ(Bytes(preset.begin() + 13, preset.begin() + 40), Bytes(27, 0));
    const Json::Value meta = kHead.GetMetaJson(preset);
    EXPECT_EQ(meta["version"].asString(), "2.1");
    EXPECT_EQ(meta["displayName"].asString(), "Tweed");
    // Category, description and id are not in the text and have no place in the 36 bytes, so these
    // are values the reader fills in.
    EXPECT_EQ(meta["category"].asString(), "custom");
    EXPECT_EQ(meta["description"].asString(), "description");
    EXPECT_EQ(meta["id"].asString(), "00000000-FFFF-0000-FFFF-000000FFFFFF");
}

TEST(HeadPresetMeta, VersionTexts)
{
    struct Case
    {
        const char* version;
        uint32_t stored;
        const char* readBack;
    };
    // A version needs a number and a dot: "3" has no dot and is stored as 0, which reads back as
    // 1.2, while "2." counts as 2.0. Leading blanks and letters after the number are ignored, so "
    // 7.15beta" becomes 7 << 16 | 15, or 0x7000F.
    const Case cases[] = {
        {"1.2", 0x10002u, "1.2"},  {"3", 0u, "1.2"},         {"", 0u, "1.2"},
        {"x.y", 0u, "1.2"},        {"2.", 0x20000u, "2.0"},  {" 7.15beta", 0x7000Fu, "7.15"},
        {"65537.1", 0x10001u, "1.1"}, // bits of major above 16 are lost
    };
    for (const Case& c : cases)
    {
        const Bytes preset = encode("{}", std::string(R"({"version": ")") + c.version + R"("})");
        ASSERT_FALSE(preset.empty()) << c.version;
        EXPECT_EQ(u32At(preset, 4), c.stored) << c.version;
        EXPECT_EQ(kHead.GetMetaJson(preset)["version"].asString(), c.readBack) << c.version;
    }
}

TEST(HeadPresetMeta, NamesAreCutAt32BytesAndNeverInsideACharacter)
{
    const std::string forty(40, 'n');
    EXPECT_EQ(kHead.GetMetaJson(encode("{}", R"({"displayName": ")" + forty + R"("})"))["displayName"].asString(),
              forty.substr(0, 32));
    // 31 letters and a two-byte character: the character does not fit whole.
    const std::string accented = std::string(31, 'a') + "\xC3\xA9";
    // The first byte of the character would fit at index 31 and the second would not; both are
    // dropped and the byte stays 0.
    const Bytes preset = encode("{}", R"({"displayName": ")" + accented + R"("})");
    EXPECT_EQ(preset.at(8 + 31), 0);
    EXPECT_EQ(kHead.GetMetaJson(preset)["displayName"].asString(), std::string(31, 'a'));
    // A name that is missing or is no text becomes "NO NAME " with a blank at the end. This
    // differs from "No name", which is read when there is no meta section.
    EXPECT_EQ(kHead.GetMetaJson(encode("{}", R"({"version": "1.0"})"))["displayName"].asString(), "NO NAME ");
    EXPECT_EQ(kHead.GetMetaJson(encode("{}", R"({"displayName": 12})"))["displayName"].asString(), "NO NAME ");
}

TEST(HeadPresetMeta, EmptyMetaHasNoSection)
{
    const Bytes preset = encode("{}", "");
    ASSERT_FALSE(preset.empty());
    // M itself is still written as 0, so T moves from offset 40 to 4.
    EXPECT_EQ(i32At(preset, 0), 0);
    EXPECT_EQ(i32At(preset, 4), 4); // the template starts at offset 4
    const Json::Value meta = kHead.GetMetaJson(preset);
    EXPECT_EQ(meta["version"].asString(), "1.2");
    EXPECT_EQ(meta["displayName"].asString(), "No name");
}

TEST(HeadPresetMeta, MetaThatIsNotADocumentFailsTheEncoding)
{
    // Unlike a bad template, which is dropped, a bad meta text yields no preset at all. An empty
    // text is not in this list, as it is accepted.
    for (const char* meta : {"{", "[1, 2]", "12", R"({"version": {"major": 2}})"})
        EXPECT_TRUE(encode("{}", meta).empty()) << meta;
}

TEST(HeadPresetTemplate, FaceNumbersFromImageNames)
{
    struct Case
    {
        const char* templateText;
        uint8_t caseMaterial, cover, panel, knob;
    };
    // Names must match whole, with prefix, ending and case: "Tweed Lux" without its prefix gives
    // 0, and so does "panel_700RB II.png", as the known name ends in two small letters l. Members
    // of the wrong kind also give 0 and do not fail the encoding.
    const Case cases[] = {
        {R"({"case_material": "case_material_Tweed Lux.png"})", 31, 0, 0, 0},
        {R"({"case_material": "Tweed Lux"})", 0, 0, 0, 0},
        {R"({"case_material": "case_material_Nowhere.png"})", 0, 0, 0, 0},
        {R"({"cover": "cover_Plexiglas.png", "panel": "panel_700RB ll.png"})", 0, 23, 1, 0},
        {R"({"panel": "panel_700RB II.png", "cover": 5})", 0, 0, 0, 0},
        {R"({"elements": {"items": [{"res": "Mesa"}, {"res": "TS909"}]}})", 0, 0, 0, 8},
        {R"({"elements": {"items": [{"res": "mesa"}]}})", 0, 0, 0, 0},
        {R"({"elements": {"items": []}})", 0, 0, 0, 0},
        {R"({"elements": "knobs"})", 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        const Bytes preset = encode("{}", kMeta, c.templateText);
        ASSERT_EQ(i32At(preset, 40), 4) << c.templateText;
        EXPECT_EQ(Bytes(preset.begin() + 44, preset.begin() + 48), Bytes({c.caseMaterial, c.cover, c.panel, c.knob}))
            << c.templateText;
    }
}

TEST(HeadPresetTemplate, UnusableTemplateIsStoredAsNone)
{
    for (const char* templateText : {"", "not json", "[1]"})
    {
        const Bytes preset = encode("{}", kMeta, templateText);
        ASSERT_FALSE(preset.empty()) << templateText;
        EXPECT_EQ(i32At(preset, 40), 0) << templateText;
        EXPECT_TRUE(kHead.GetTemplateJson(preset).isNull()) << templateText;
        EXPECT_EQ(kHead.GetMetaJson(preset)["displayName"].asString(), "Tweed");
    }
}

TEST(HeadPresetTemplate, ReadBackWithFixedImagesAndSixKnobs)
{
    const Bytes preset =
        encode(chain(R"({"id": "mivo.metalpreamp", "isActive": true, "params": []})"), kMeta,
               R"({"case_material": "case_material_Tweed Lux.png", "cover": "cover_Red.png",
                   "elements": {"items": [{"res": "Orange"}]}, "brand": "kept nowhere"})");
    const Json::Value face = kHead.GetTemplateJson(preset);
    // The template section is four number bytes, so the brand given above is lost. "Red" comes
    // back, the same word as in the cover's image name.
    EXPECT_EQ(face["brand"].asString(), "Red");
    EXPECT_EQ(face["case_material"].asString(), "case_material_Tweed Lux.png");
    EXPECT_EQ(face["cover"].asString(), "cover_Red.png");
    EXPECT_EQ(face["panel"].asString(), "panel_none.png");
    EXPECT_EQ(face["corner"].asString(), "corner_5153.png");
    EXPECT_EQ(face["handler"].asString(), "handler_5153.png");
    EXPECT_EQ(face["templateId"].asString(), "");
    const Json::Value& items = face["elements"]["items"];
    ASSERT_EQ(items.size(), 6u);
    // The columns are block, parameter and position. The chain has a preamp and no power amp, so
    // the first row names the block given and the last two fall back to mivo.poweramp.
    const char* expected[6][3] = {
        {"mivo.metalpreamp", "2", "52,170,173,173"}, {"mivo.tonestack", "1", "202,170,173,173"},
        {"mivo.tonestack", "2", "353,170,173,173"},  {"mivo.tonestack", "3", "503,170,173,173"},
        {"mivo.poweramp", "13", "654,170,173,173"},  {"mivo.poweramp", "2", "803,170,173,173"},
    };
    for (Json::ArrayIndex i = 0; i < 6; ++i)
    {
        EXPECT_EQ(items[i]["indexID"].asString(), expected[i][0]) << i;
        EXPECT_EQ(items[i]["paramID"].asString(), expected[i][1]) << i;
        EXPECT_EQ(items[i]["position"].asString(), expected[i][2]) << i;
        EXPECT_EQ(items[i]["res"].asString(), "Orange") << i;
        EXPECT_EQ(items[i]["type"].asString(), "knob") << i;
    }
}

TEST(HeadPresetTemplate, KnobBlocksFollowTheFirstPreampAndPowerAmp)
{
    // The template bytes hold no block names, so GetTemplateJson takes them from the data section.
    // An inactive power amp still counts: mivo.bluespoweramp comes before mivo.metalpoweramp and
    // is taken.
    const Bytes preset = encode(chain(R"({"id": "mivo.reverb", "isActive": true, "params": [{"id": 0, "value": 1}]},
        {"id": "mivo.bluespoweramp", "isActive": false, "params": []},
        {"id": "mivo.basspreamp", "isActive": true, "params": [{"id": 1, "value": [1, 2]}]},
        {"id": "mivo.metalpoweramp", "isActive": true, "params": []})"));
    const Json::Value items = kHead.GetTemplateJson(preset)["elements"]["items"];
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0]["indexID"].asString(), "mivo.basspreamp");
    EXPECT_EQ(items[0]["paramID"].asString(), "8");
    EXPECT_EQ(items[4]["indexID"].asString(), "mivo.bluespoweramp");
    EXPECT_EQ(items[4]["paramID"].asString(), "9");
    EXPECT_EQ(items[5]["paramID"].asString(), "4");
    EXPECT_EQ(items[0]["res"].asString(), "Acoustic360");
}

TEST(HeadPresetData, ParametersAreWrittenInIdOrder)
{
    const Bytes preset = encode(chain(R"({"id": "mivo.preamp", "isActive": true, "params": [
        {"id": 2, "value": 0.25}, {"id": 0, "value": 0.5}, {"id": 1, "value": 0.75}]})"));
    EXPECT_EQ(i32At(preset, kDataLengthAt), 4 + 4 + 12);
    EXPECT_EQ(i32At(preset, kDataLengthAt + 4), 1);
    // The record head holds block type, active flag, value count and list flag. Ids are not
    // stored; the position gives them back, which is why the values must be sorted by id before
    // they are written.
    EXPECT_EQ(Bytes(preset.begin() + kFirstRecordAt, preset.begin() + kFirstRecordAt + 4), Bytes({0, 1, 3, 0}));
    EXPECT_EQ(f32At(preset, kFirstRecordAt + 4), 0.5f);
    EXPECT_EQ(f32At(preset, kFirstRecordAt + 8), 0.75f);
    EXPECT_EQ(f32At(preset, kFirstRecordAt + 12), 0.25f);
    const Json::Value block = kHead.GetDataJson(preset)["sigPath"]["blocks"]["items"][0];
    EXPECT_EQ(block["id"].asString(), "mivo.preamp");
    EXPECT_EQ(block["name"].asString(), "Untitled");
    EXPECT_EQ(block["selected"], Json::Value("false"));
    EXPECT_TRUE(block["isActive"].asBool());
    ASSERT_EQ(block["params"].size(), 3u);
    const double values[] = {0.5, 0.75, 0.25};
    for (Json::ArrayIndex i = 0; i < 3; ++i)
    {
        EXPECT_EQ(block["params"][i]["id"].asInt(), static_cast<int>(i));
        EXPECT_EQ(block["params"][i]["value"].asDouble(), values[i]);
    }
}

TEST(HeadPresetData, ToneMatchingRecordHoldsTheFilterFirstThenParameter100)
{
    const Bytes preset = encode(chain(R"({"id": "mivo.toneMatching", "isActive": true, "params": [
        {"id": 2, "value": 0.5}, {"id": 100, "value": 0.125}, {"id": 1, "value": 0.25},
        {"id": 0, "value": )" + numbers(600, 0.5, 0.0)
                                      + R"(}, {"id": 101, "value": 7}]})"));
    // The count of 4 takes the list as one value next to 100, 1 and 2, and the last byte says that
    // a list is there. Its byte count follows the head: 600 numbers are cut to 512, which is 2048
    // bytes.
    EXPECT_EQ(Bytes(preset.begin() + kFirstRecordAt, preset.begin() + kFirstRecordAt + 4), Bytes({39, 1, 4, 1}));
    EXPECT_EQ(i32At(preset, kFirstRecordAt + 4), 2048);
    const size_t after = kFirstRecordAt + 8 + 512 * 4;
    EXPECT_EQ(f32At(preset, after - 4), 0.5f);
    EXPECT_EQ(f32At(preset, after), 0.125f);
    EXPECT_EQ(f32At(preset, after + 4), 0.25f);
    EXPECT_EQ(f32At(preset, after + 8), 0.5f);
    EXPECT_EQ(preset.size(), after + 12); // the real-time parameter 101 is not carried

    const Json::Value params = kHead.GetDataJson(preset)["sigPath"]["blocks"]["items"][0]["params"];
    ASSERT_EQ(params.size(), 4u);
    EXPECT_EQ(params[0]["id"].asInt(), 0);
    EXPECT_EQ(params[0]["value"].size(), 512u);
    EXPECT_EQ(params[1]["id"].asInt(), 100);
    EXPECT_EQ(params[1]["value"].asDouble(), 0.125);
    EXPECT_EQ(params[2]["id"].asInt(), 1);
    EXPECT_EQ(params[3]["id"].asInt(), 2);
}

TEST(HeadPresetData, RecordsThatWouldBreakTheLayoutAreWrittenToReadBackWhole)
{
    // No parameter 100: a 0.0 takes its place. A text among the filter's
    // numbers is written as 0.0 so that the byte count holds.
    const Bytes preset = encode(chain(R"({"id": "mivo.toneMatching", "isActive": true, "params": [
            {"id": 0, "value": [0.5, "x", 0.25]}, {"id": 1, "value": 0.75}]},
        {"id": "mivo.toneMatching", "isActive": true, "params": []},
        {"id": "mivo.eq1", "isActive": true, "params": [
            {"id": 0, "value": [1, 2]}, {"id": 1, "value": 0.5}, {"id": 2, "value": [3]}]})"));
    const Json::Value items = kHead.GetDataJson(preset)["sigPath"]["blocks"]["items"];
    ASSERT_EQ(items.size(), 3u);
    // Without the 0.0 for parameter 100, the 0.75 would be read as 100, since the reader assigns
    // ids by position.
    const Json::Value& first = items[0]["params"];
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0]["value"], parsed("[0.5, 0.0, 0.25]"));
    EXPECT_EQ(first[1]["id"].asInt(), 100);
    EXPECT_EQ(first[1]["value"].asDouble(), 0.0);
    EXPECT_EQ(first[2]["id"].asInt(), 1);
    EXPECT_EQ(first[2]["value"].asDouble(), 0.75);
    // A tone-matching block without a filter still reads back, its list empty.
    EXPECT_EQ(items[1]["params"][0]["value"], Json::Value(Json::arrayValue));
    // Of two lists the last is the record's list; the other is written as 0.0.
    const Json::Value& eq = items[2]["params"];
    ASSERT_EQ(eq.size(), 3u);
    EXPECT_EQ(eq[0]["value"].asDouble(), 0.0);
    EXPECT_EQ(eq[1]["value"].asDouble(), 0.5);
    // The expected text needs 3.0 and not 3, because JsonCpp treats an integer and a real as
    // unequal.
    EXPECT_EQ(eq[2]["value"], parsed("[3.0]"));
}

TEST(HeadPresetData, ListParameterIdsByBlockType)
{
    // The names tell the id of the list, not the number of entries: nine has ten parameters with
    // the list at id 9, and eight has nine with the list at id 8.
    const std::string nine = R"([{"id": 0, "value": 0}, {"id": 1, "value": 0}, {"id": 2, "value": 0},
        {"id": 3, "value": 0}, {"id": 4, "value": 0}, {"id": 5, "value": 0}, {"id": 6, "value": 0},
        {"id": 7, "value": 0}, {"id": 8, "value": 0}, {"id": 9, "value": [1, 2]}])";
    const std::string eight = R"([{"id": 0, "value": 0}, {"id": 1, "value": 0}, {"id": 2, "value": 0},
        {"id": 3, "value": 0}, {"id": 4, "value": 0}, {"id": 5, "value": 0}, {"id": 6, "value": 0},
        {"id": 7, "value": 0}, {"id": 8, "value": [1, 2]}])";
    const Bytes preset = encode(chain(R"({"id": "mivo.IRLoader", "isActive": true, "params": )" + nine + R"(},
        {"id": "mivo.IRLoader", "isActive": true, "params": )" + eight + R"(},
        {"id": "mivo.CabAMCombine", "isActive": true, "params": [{"id": 0, "value": 1}, {"id": 100, "value": [4]}]},
        {"id": "mivo.eq2", "isActive": true, "params": [{"id": 0, "value": [5]}]})"));
    const Json::Value items = kHead.GetDataJson(preset)["sigPath"]["blocks"]["items"];
    ASSERT_EQ(items.size(), 4u);
    // The record does not keep the list's id, so the reader derives it from the block type: 8 or 9
    // for mivo.IRLoader, depending on the count, and 100 for mivo.CabAMCombine. For mivo.eq2 there
    // is no such id, and the member is left out.
    EXPECT_EQ(items[0]["params"][9]["id"].asInt(), 9);
    EXPECT_EQ(items[1]["params"][8]["id"].asInt(), 8);
    EXPECT_EQ(items[2]["params"][1]["id"].asInt(), 100);
    EXPECT_FALSE(items[3]["params"][0].isMember("id"));
    EXPECT_EQ(items[3]["params"][0]["value"], parsed("[5.0]"));
}

TEST(HeadPresetData, BlocksThatCannotBeWrittenAreLeftOutAndNotCounted)
{
    const Bytes preset = encode(chain(R"({"id": "mivo.unknown", "isActive": true, "params": []},
        {"id": "mivo.reverb", "params": []},
        {"isActive": true, "params": []},
        {"id": "mivo.reverb", "isActive": true, "params": [{"id": 0, "value": true}, {"id": 1, "value": "loud"},
                                                           {"id": 2}, {"id": 3, "value": 3}]})"));
    // Of the four items only the last has both a known id and an isActive member, so N is 1. N
    // must match the records written, or the reader would take later bytes for a block.
    EXPECT_EQ(i32At(preset, kDataLengthAt + 4), 1);
    const Json::Value params = kHead.GetDataJson(preset)["sigPath"]["blocks"]["items"][0]["params"];
    // Values that are no number are written as 0.0 and not dropped; dropping one would move the
    // later values to lower ids.
    EXPECT_EQ(params, parsed(R"([{"id": 0, "value": 0.0}, {"id": 1, "value": 0.0}, {"id": 2, "value": 0.0},
                                 {"id": 3, "value": 3.0}])"));
}

TEST(HeadPresetData, EmptyDocumentAndEmptyText)
{
    const Bytes preset = encode("{}");
    EXPECT_EQ(preset.size(), kDataLengthAt + 8);
    EXPECT_EQ(i32At(preset, kDataLengthAt), 4);
    EXPECT_EQ(i32At(preset, kDataLengthAt + 4), 0);
    const Json::Value document = kHead.GetDataJson(preset);
    EXPECT_EQ(document, parsed(R"({"sigPath": {"blocks": {"items": []}}})"));
    EXPECT_TRUE(encode("").empty());
    EXPECT_TRUE(encode("{").empty());
    EXPECT_TRUE(encode("[{}]").empty());
}

TEST(HeadPresetData, TrailingSections)
{
    const Bytes preset = encode(chain("", R"(, "metronome": {"bpm": 120, "isActive": true},
        "noisegate": {"id": "mivo.noisegate", "isActive": true, "params": [{"id": 0, "value": 0.5}, {"value": 1}]},
        "reverb": {"id": "mivo.reverb", "isActive": false, "params": [{"id": 0, "value": [1, 2]}]})"));
    const size_t sections = kDataLengthAt + 8;
    // A trailing section is a tag, a byte count and that many bytes. Here these are tag 0xFF00, 8
    // bytes, 120 as 0x78 and 1 for active.
    EXPECT_EQ(Bytes(preset.begin() + sections, preset.begin() + sections + 16),
              hexBytes("00 ff 00 00 08 00 00 00 78 00 00 00 01 00 00 00"));
    // The metronome takes 16 bytes, so the noise gate's tag is next. Its 8 bytes are a record head
    // and one float.
    EXPECT_EQ(i32At(preset, sections + 16), 0xFF01);
    EXPECT_EQ(i32At(preset, sections + 20), 8); // the entry without an id is not written
    const Json::Value sigPath = kHead.GetDataJson(preset)["sigPath"];
    EXPECT_EQ(sigPath["metronome"], parsed(R"({"bpm": 120, "isActive": true})"));
    EXPECT_EQ(sigPath["noisegate"]["id"].asString(), "mivo.noisegate");
    EXPECT_EQ(sigPath["noisegate"]["params"], parsed(R"([{"id": 0, "value": 0.5}])"));
    EXPECT_FALSE(sigPath["reverb"]["isActive"].asBool());
    EXPECT_EQ(sigPath["reverb"]["params"], parsed(R"([{"value": [1.0, 2.0]}])"));

    const Json::Value bare = kHead.GetDataJson(encode(chain("")))["sigPath"];
    for (const char* member : {"metronome", "noisegate", "reverb", "misc"})
        EXPECT_FALSE(bare.isMember(member)) << member;
}

TEST(HeadPresetData, UnusableNoiseGateOrReverbIsLeftOut)
{
    for (const char* section : {R"("noisegate": {"isActive": true, "params": []})",
                                R"("noisegate": {"id": "mivo.noisegate", "params": []})",
                                R"("reverb": {"id": "mivo.reverb", "isActive": true})",
                                R"("reverb": {"id": "mivo.nothing", "isActive": true, "params": []})"})
    {
        const Bytes preset = encode(chain("", std::string(", ") + section));
        // The size equals that of a preset without blocks, so not even a tag was left behind.
        EXPECT_EQ(preset.size(), kDataLengthAt + 8) << section;
    }
}

TEST(HeadPresetData, IrLoaderDescriptionTravelsInTheMiscSection)
{
    const Bytes preset = encode(chain(R"({"id": "mivo.IRLoader", "isActive": true, "params": [{"id": 0, "value": 1}],
        "wavBitDepth": 24, "wavFileName": "room.wav", "wavSampleRate": 48000})"));
    // The file name cannot go into a record of floats. The reader puts the three values back on
    // the block and shows no member of its own for the section.
    const Json::Value block = kHead.GetDataJson(preset)["sigPath"]["blocks"]["items"][0];
    EXPECT_EQ(block["wavBitDepth"].asInt(), 24);
    EXPECT_EQ(block["wavFileName"].asString(), "room.wav");
    EXPECT_EQ(block["wavSampleRate"].asDouble(), 48000.0);
    EXPECT_FALSE(kHead.GetDataJson(preset)["sigPath"].isMember("misc"));
}

TEST(HeadPresetData, UnknownSectionIsSkippedAndTheNextOneRead)
{
    Bytes body;
    appendU32(body, 0); // N
    appendU32(body, 0x1234);
    appendU32(body, 12);
    // A reader that did not skip exactly these 12 bytes would take filler for a tag and lose the
    // metronome.
    body.insert(body.end(), 12, 0xEE);
    appendU32(body, 0xFF00);
    appendU32(body, 8);
    appendU32(body, 90);
    appendU32(body, 0);
    const Json::Value sigPath = kHead.GetDataJson(dataOnlyPreset(body))["sigPath"];
    EXPECT_EQ(sigPath["metronome"], parsed(R"({"bpm": 90, "isActive": false})"));
}

TEST(HeadPresetData, ReaderGoesOnAtTheEndOfEachSection)
{
    Bytes body;
    appendU32(body, 0);
    appendU32(body, 0xFF01); // a noise gate of an unknown type, values not counted
    // 12 bytes are a record head and two floats, though the count in the head is 0. The reader has
    // to go by the section length; by the count it would take the bits of 0.5 for the next tag.
    appendU32(body, 12);
    body.insert(body.end(), {99, 1, 0, 0});
    appendF32(body, 0.5f);
    appendF32(body, 0.25f);
    appendU32(body, 0xFF00);
    appendU32(body, 8);
    appendU32(body, 100);
    appendU32(body, 1);
    const Json::Value sigPath = kHead.GetDataJson(dataOnlyPreset(body))["sigPath"];
    EXPECT_FALSE(sigPath.isMember("noisegate"));
    EXPECT_EQ(sigPath["metronome"]["bpm"].asInt(), 100);
}

// Three 512-float lists need more than the 5120 bytes the device keeps.
const std::string kOversized = chain(R"({"id": "mivo.toneMatching", "isActive": true, "params": [
        {"id": 0, "value": )" + numbers(512) + R"(}, {"id": 100, "value": 0}]},
    {"id": "mivo.IRLoader", "isActive": true, "params": [{"id": 0, "value": 0}, {"id": 8, "value": )"
                                     + numbers(512) + R"(}]},
    {"id": "mivo.CabAMCombine", "isActive": true, "params": [{"id": 100, "value": )"
                                     + numbers(512) + "}]}");

TEST(HeadPresetBounds, PresetLongerThanTheBufferFailsWithoutWritingPastIt)
{
    // Each list takes 512 * 4 = 2048 bytes. Two of them fit, and the third brings the lists to
    // 6144.
    EXPECT_TRUE(encode(kOversized).empty());

    // Members lie in memory in the order they are declared, so a write running past buffer would
    // change the bytes of guard.
    struct Guarded
    {
        vlmhw::HeadPresetBuffer buffer{};
        std::array<unsigned char, 64> guard{};
    };
    auto guarded = std::make_unique<Guarded>();
    guarded->guard.fill(0xAB);
    // 48 is where the data section starts behind a meta and a template. The position is passed by
    // reference and has to stay within the buffer even after a failure.
    size_t position = 48;
    EXPECT_FALSE(kHead.LoadJsonDataString(kOversized, &guarded->buffer, position));
    EXPECT_LE(position, vlmhw::kHeadPresetBufferSize);
    for (unsigned char byte : guarded->guard)
        ASSERT_EQ(byte, 0xAB);

    size_t start = 0;
    EXPECT_FALSE(kHead.LoadJsonMetaString(kMeta, nullptr, start));
    // Four bytes are left, but the smallest data section needs eight, for D and N.
    size_t late = vlmhw::kHeadPresetBufferSize - 4;
    EXPECT_FALSE(kHead.LoadJsonDataString("{}", &guarded->buffer, late));
}

TEST(HeadPresetBounds, CountsAndLengthsPastTheBytesGiveNull)
{
    Bytes claimsThousand;
    appendU32(claimsThousand, 1000); // N
    for (int i = 0; i < 10; ++i)
        claimsThousand.insert(claimsThousand.end(), {0, 1, 1, 0, 0, 0, 0, 0x3f});
    Bytes preset = dataOnlyPreset(claimsThousand);
    preset.resize(60);
    // D is 60 - 12 = 48 and fits the bytes, so it is N that must be refused: the 44 bytes after it
    // hold five and a half of these eight-byte records, not 1000.
    preset[8] = 48; // D within the 60 bytes
    EXPECT_TRUE(kHead.GetDataJson(preset).isNull());
    EXPECT_TRUE(kHead.GetTemplateJson(preset).isNull());

    const Bytes valid = encode(chain(R"({"id": "mivo.reverb", "isActive": true, "params": [{"id": 0, "value": [1, 2]}]})"));
    ASSERT_FALSE(kHead.GetDataJson(valid).isNull());
    struct Case
    {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Lengths are signed, so 0xFFFFFFFC is -4. 4000 is below the buffer size of 5120 and shows
    // that the limit is the number of bytes given. 0x7FFFFFFF would overflow a signed 32-bit sum
    // if an offset were added to it.
    const Case cases[] = {
        {"negative M", 0, 0xFFFFFFFCu},   {"M past the end", 0, 4000},
        {"T past the end", 40, 0x7FFFFFFFu}, {"D past the end", kDataLengthAt, 5000},
        {"negative D", kDataLengthAt, 0xFFFFFFF0u}, {"list byte count past the end", kFirstRecordAt + 4, 4096},
    };
    for (const Case& c : cases)
    {
        Bytes broken = valid;
        for (int i = 0; i < 4; ++i)
            broken[c.at + static_cast<size_t>(i)] = static_cast<unsigned char>(c.value >> (8 * i));
        EXPECT_TRUE(kHead.GetDataJson(broken).isNull()) << c.what;
    }
    Bytes cut = valid;
    // Four bytes less leave the last float of the list outside, while D still counts it.
    cut.resize(valid.size() - 4);
    EXPECT_TRUE(kHead.GetDataJson(cut).isNull());
    EXPECT_FALSE(kHead.GetMetaJson(cut).isNull()); // the meta section is whole
}

TEST(HeadPresetBounds, ToneMatchingRecordWithoutParametersGivesNull)
{
    Bytes body;
    appendU32(body, 1);
    // Type 39 with a count of 0 is not a record the writer makes, as it gives mivo.toneMatching a
    // filter list even when the block has no parameters.
    body.insert(body.end(), {39, 1, 0, 0});
    EXPECT_TRUE(kHead.GetDataJson(dataOnlyPreset(body)).isNull());
}

TEST(HeadPresetBounds, EmptyBytesGiveNull)
{
    const Bytes none;
    // No bytes give null even for the meta, whereas a preset with M = 0 gives the default version
    // and name.
    EXPECT_TRUE(kHead.GetDataJson(none).isNull());
    EXPECT_TRUE(kHead.GetMetaJson(none).isNull());
    EXPECT_TRUE(kHead.GetTemplateJson(none).isNull());
}

TEST(HeadPresetBounds, MembersOfTheWrongKindGiveTheEmptyResult)
{
    // A member of the wrong kind fails the whole preset, while a block that lacks its id or
    // isActive is just left out. The last text is wrapped in std::string because the elements of a
    // braced list in a for loop must have one type.
    for (const std::string& data :
         {chain(R"({"id": "mivo.reverb", "isActive": {"on": true}, "params": []})"),
          chain(R"({"id": "mivo.reverb", "isActive": true, "params": {"id": 0}})"),
          chain(R"({"id": "mivo.reverb", "isActive": true, "params": [{"id": "zero", "value": 1}]})"), chain("7"),
          chain("", R"(, "metronome": {"bpm": "fast", "isActive": true})"),
          std::string(R"({"sigPath": {"blocks": [1]}})")})
        EXPECT_TRUE(encode(data).empty()) << data;
    // The section writers themselves answer false rather than throw.
    auto buffer = std::make_unique<vlmhw::HeadPresetBuffer>();
    size_t position = 0;
    EXPECT_FALSE(kHead.LoadJsonDataString(chain("7"), buffer.get(), position));
    EXPECT_FALSE(kHead.LoadJsonMetaString(R"({"version": [2, 1]})", buffer.get(), position));
}
} // namespace head_preset_format_test
