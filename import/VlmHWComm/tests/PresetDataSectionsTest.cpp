/*
 * Tests the section converters one at a time: a JSON document is encoded to a section body, or a
 * hand-written body is read through a bounds-checked stream into a document. Uniform converters
 * write bare bodies without a tag, while the Distortion metronome and noise gate add a tag and
 * length of their own. Some wrong kinds make an encoder throw and others give an empty body; a
 * decoder reports malformed bytes by returning false.
 */
#include "DistortionSectionConverters.h"
#include "PresetByteWriters.h"
#include "PresetJsonKinds.h"
#include "PresetTestSupport.h"
#include "UniformSectionConverters.h"

#include <gtest/gtest.h>

namespace
{
Json::Value withBlocks(const std::string& items)
{
    return parsed(R"({"sigPath": {"blocks": {"items": )" + items + "}}}");
}

bool decodeWith(const vlmhw::PresetSectionConverter& converter, const Bytes& body, Json::Value& document)
{
    vlmhw::PresetBinaryContentInStreamWrapper in(body);
    return converter.Decode(in, document);
}

Json::Value decodedBlocks(const Bytes& body)
{
    Json::Value document;
    // EXPECT, because ASSERT cannot be used in a function that returns a value; after a failure
    // the lookup below still runs.
    EXPECT_TRUE(decodeWith(vlmhw::Uniform::PresetBlockSectionConverter(), body, document));
    return document["sigPath"]["blocks"]["items"];
}

std::string repeatedParams(int count)
{
    std::string params = "[";
    for (int i = 0; i < count; ++i)
        params += (i ? ", " : "") + std::string(R"({"id": 1, "value": 1})");
    return params + "]";
}
} // namespace

TEST(PresetByteWriters, AppendLittleEndianAndChain)
{
    using vlmhw::operator<<;
    Bytes out;
    // 0x2F47A becomes 7a f4 02 00, -2 its two's complement fe ff ff ff and 0.5 its float bits
    // 3F000000, low byte first; the array goes out unchanged.
    out << uint32_t{0x2F47A} << int32_t{-2} << 0.5f << std::array<unsigned char, 4>{1, 2, 3, 4};
    EXPECT_EQ(out, hexBytes("7a f4 02 00 fe ff ff ff 00 00 00 3f 01 02 03 04"));
}

TEST(PresetBinaryContentInStreamWrapper, ReadsStopAtTheEnd)
{
    const Bytes bytes = hexBytes("01 00 00 00 02 00");
    vlmhw::PresetBinaryContentInStreamWrapper in(bytes);
    uint32_t value = 0;
    EXPECT_TRUE(in.ReadU32(value));
    EXPECT_EQ(value, 1u);
    EXPECT_FALSE(in.ReadU32(value));
    EXPECT_EQ(in.Position(), 4u) << "a failed read moves nothing";
    EXPECT_FALSE(in.Take(3).has_value());
    EXPECT_TRUE(in.Take(2).has_value());
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(PresetBlockSection, BodiesOfTheEncoder)
{
    struct Case
    {
        const char* items;
        const char* body;
        const char* why;
    };
    // A block is type, active, parameter count and a zero, then 8 bytes per single value: id,
    // array flag, two bytes of array length and the float. Counts cover only what is written: of
    // four parameters the one without a value is left out and the count is 3; of three blocks one
    // remains. Id 300 is 0x12C, so 2c is stored.
    const Case cases[] = {
        {R"([{"id": "mivo.preamp", "isActive": true, "params": [{"id": 0, "value": 0.5}]}])",
         "01 00 00 00 00 01 01 00 00 00 00 00 00 00 00 3f", "one preamp"},
        {"[]", "00 00 00 00", "no blocks"},
        {R"([{"id": "mivo.reverb", "isActive": false, "params": [{"id": 2, "value": true}, {"id": 3, "value": "x"},
             {"id": 4, "value": 3}, {"id": 5}]}])",
         "01 00 00 00 2c 00 03 00 02 00 00 00 00 00 00 00 03 00 00 00 00 00 00 00 04 00 00 00 00 00 40 40",
         "boolean and text as 0.0, integer 3 as 3.0, a parameter without value skipped"},
        {R"([{"id": "mivo.unknown", "isActive": true, "params": []},
             {"id": "mivo.reverb", "params": []},
             {"id": "mivo.eq1", "isActive": 2, "params": [{"id": 300, "value": [1, "a"]}]}])",
         "01 00 00 00 04 01 01 00 2c 01 08 00 00 00 80 3f 00 00 00 00",
         "unknown id and missing isActive skipped; id 300 keeps its low byte; eq1 is 4"},
    };
    vlmhw::Uniform::PresetBlockSectionConverter converter;
    for (const Case& c : cases)
        EXPECT_EQ(converter.Encode(withBlocks(c.items)), hexBytes(c.body)) << c.why;

    // 255 is the most a count byte holds, so the whole block is dropped rather than cut, and the
    // block count falls to 0.
    const std::string params256 = repeatedParams(256);
    EXPECT_EQ(converter.Encode(withBlocks(R"([{"id": "mivo.reverb", "isActive": true, "params": )" + params256 + "}]")),
              hexBytes("00 00 00 00"))
        << "256 parameters do not fit the count byte";
    EXPECT_EQ(converter.Encode(Json::Value()), hexBytes("00 00 00 00"));
}

TEST(PresetBlockSection, WrongKindsThrowForTheConverterToCatch)
{
    vlmhw::Uniform::PresetBlockSectionConverter converter;
    for (const char* items : {R"({"a": 1})", R"([{"id": "mivo.reverb", "isActive": "yes", "params": []}])",
                              R"([{"id": "mivo.reverb", "isActive": true, "params": [{"id": -1, "value": 1}]}])",
                              R"([{"id": ["mivo.reverb"], "isActive": true, "params": []}])", "[7]"})
        EXPECT_THROW(converter.Encode(withBlocks(items)), vlmhw::PresetJsonKindError) << items;
}

TEST(PresetBlockSection, ToneMatchingArraysAreCutAndFilledBack)
{
    std::string values = "[";
    for (int i = 0; i < 600; ++i)
        values += (i ? ", " : "") + std::to_string(i);
    values += "]";
    for (const char* id : {"mivo.toneMatching", "mivo.reverb"})
    {
        const Json::Value document =
            withBlocks(std::string(R"([{"id": ")") + id + R"(", "isActive": true, "params": [{"id": 0, "value": )"
                       + values + "}]}]");
        const Bytes body = vlmhw::Uniform::PresetBlockSectionConverter().Encode(document);
        // 600 values are cut to 512: 4 bytes of block count, 4 of block head, 4 of parameter head
        // and 512 floats. Bytes 10 and 11 hold the array's length in bytes, 2048, not its number
        // of values.
        ASSERT_EQ(body.size(), 4u + 4 + 4 + 512 * 4);
        EXPECT_EQ(body[9], 1);
        EXPECT_EQ(body[10] | body[11] << 8, 2048);
        const Json::Value value = decodedBlocks(body)[0]["params"][0]["value"];
        // Tone matching is filled with zeros to 2048 values, so index 511 is the last stored one
        // and 2047 a filled one; the reverb keeps its 512.
        const bool toneMatching = std::string(id) == "mivo.toneMatching";
        ASSERT_EQ(value.size(), toneMatching ? 2048u : 512u) << id;
        EXPECT_EQ(value[511].asDouble(), 511.0);
        if (toneMatching)
        {
            EXPECT_EQ(value[2047].asDouble(), 0.0);
        }
    }
}

TEST(PresetBlockSection, DecodedBlocks)
{
    // reverb (44) active 2, then an unknown type 31 with one parameter, then a preamp.
    const Bytes body = hexBytes("03 00 00 00 2c 02 01 00 07 00 00 00 00 00 80 3f 1f 01 01 00 00 00 00 00 00 00 00 00"
                                " 00 00 00 00");
    // The count says 3 but two blocks come back: the decoder has to step over the parameter of the
    // unknown type, or the preamp after it would be read from the wrong place.
    const Json::Value items = decodedBlocks(body);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]["id"], Json::Value("mivo.reverb"));
    EXPECT_EQ(items[0]["isActive"], Json::Value(true)) << "any active byte but 0 is on";
    EXPECT_EQ(items[0]["name"], Json::Value("Untitled"));
    EXPECT_EQ(items[0]["selected"], Json::Value("false"));
    EXPECT_EQ(items[0]["params"][0]["id"], Json::Value(7));
    EXPECT_EQ(items[0]["params"][0]["value"].asDouble(), 1.0);
    EXPECT_EQ(items[1]["id"], Json::Value("mivo.preamp"));
    EXPECT_EQ(items[1]["isActive"], Json::Value(false));

    Json::Value document;
    vlmhw::Uniform::PresetBlockSectionConverter converter;
    EXPECT_FALSE(decodeWith(converter, hexBytes("01 00 00 00 2c 01 01 00 00 01 02 00 00 00 00 00"), document))
        << "an array whose byte length is not whole floats";
    // The length 00 40 is 0x4000, or 16384 bytes, and none follow.
    EXPECT_FALSE(decodeWith(converter, hexBytes("01 00 00 00 2c 01 01 00 00 01 00 40"), document))
        << "an array reaching past the body";
    EXPECT_FALSE(decodeWith(converter, hexBytes("ff ff ff 7f"), document)) << "a count past the body";
    // Read as a signed number, 80000000 hex is the lowest 32-bit value, so there is nothing to
    // loop over and the decode succeeds.
    EXPECT_TRUE(decodeWith(converter, hexBytes("00 00 00 80"), document)) << "a negative count is no blocks";
}

TEST(PresetMetronomeSection, BothLayouts)
{
    const Json::Value document = parsed(R"({"sigPath": {"metronome": {"bpm": 120.0, "isActive": true}}})");
    const Bytes distortion = vlmhw::Distortion::PresetMetronomeSectionConverter().Encode(document);
    const Bytes uniform = vlmhw::Uniform::PresetMetronomeSectionConverter().Encode(document);
    // Distortion writes tag, length 8, active, bpm; Uniform writes bpm first and active second.
    // With the order swapped, each layout needs its own decoder, though both give the same
    // document.
    EXPECT_EQ(distortion, hexBytes("00 ff 00 00 08 00 00 00 01 00 00 00 78 00 00 00"));
    EXPECT_EQ(uniform, hexBytes("78 00 00 00 01 00 00 00"));
    Json::Value fromDistortion;
    EXPECT_TRUE(decodeWith(vlmhw::Distortion::PresetMetronomeSectionConverter(), distortion, fromDistortion));
    EXPECT_EQ(fromDistortion["sigPath"]["metronome"], parsed(R"({"bpm": 120, "isActive": true})"));
    Json::Value fromUniform;
    EXPECT_TRUE(decodeWith(vlmhw::Uniform::PresetMetronomeSectionConverter(), uniform, fromUniform));
    EXPECT_EQ(fromUniform, fromDistortion);
    // A whole 120.0 is taken above, but 120.5 has no integer form, 1 is not a boolean and [] is
    // not an object.
    for (const char* metronome : {R"({"bpm": 120.5, "isActive": true})", R"({"bpm": 120, "isActive": 1})", "[]"})
        EXPECT_TRUE(vlmhw::Uniform::PresetMetronomeSectionConverter()
                        .Encode(parsed(std::string(R"({"sigPath": {"metronome": )") + metronome + "}}"))
                        .empty())
            << metronome;
}

TEST(PresetNoisegateSection, ActiveOnlyForOne)
{
    const Json::Value document =
        parsed(R"({"sigPath": {"noisegate": {"isActive": true, "params": [{"id": 1, "value": 0.5}]}}})");
    EXPECT_EQ(vlmhw::Uniform::PresetNoisegateSectionConverter().Encode(document),
              hexBytes("00 01 01 00 01 00 00 00 00 00 00 3f"));
    EXPECT_EQ(vlmhw::Distortion::PresetNoisegateSectionConverter().Encode(document),
              hexBytes("01 ff 00 00 0c 00 00 00 00 01 01 00 01 00 00 00 00 00 00 3f"));

    Json::Value back;
    // The active byte is 2: the noise gate is on only for 1, while a block is on for any byte but
    // 0.
    ASSERT_TRUE(decodeWith(vlmhw::Uniform::PresetNoisegateSectionConverter(),
                           hexBytes("00 02 01 00 01 00 00 00 00 00 00 3f"), back));
    const Json::Value& noisegate = back["sigPath"]["noisegate"];
    EXPECT_EQ(noisegate["isActive"], Json::Value(false));
    EXPECT_EQ(noisegate["id"], Json::Value(""));
    EXPECT_EQ(noisegate["params"][0]["value"].asDouble(), 0.5);
}

TEST(PresetIrLoaderSection, TextWithoutPadding)
{
    const Json::Value document = parsed(R"({"sigPath": {"misc": {"irloader": {"value": "abcde"}}}})");
    const Bytes body = vlmhw::Uniform::PresetMiscSectionIrLoderConverter().Encode(document);
    // The length 5 is followed by exactly five bytes; the padding to 4 bytes shows up only in the
    // output of EncodeMisc.
    EXPECT_EQ(body, hexBytes("05 00 00 00 61 62 63 64 65"));
    Json::Value back;
    ASSERT_TRUE(decodeWith(vlmhw::Uniform::PresetMiscSectionIrLoderConverter(), body, back));
    EXPECT_EQ(back, document);
    Json::Value empty;
    ASSERT_TRUE(decodeWith(vlmhw::Uniform::PresetMiscSectionIrLoderConverter(), hexBytes("00 00 00 00"), empty));
    // An empty text succeeds but writes nothing, so the document has no misc at all.
    EXPECT_TRUE(empty.isNull());
    // Nine bytes are promised and one is there.
    EXPECT_FALSE(decodeWith(vlmhw::Uniform::PresetMiscSectionIrLoderConverter(), hexBytes("09 00 00 00 61"), empty));
}
