/*
 * Encodes preset texts with the Uniform and Distortion converters, compares the bytes with
 * hand-written ones, then decodes whole presets and compares the JSON. The Uniform layout wraps
 * each part in a tag and a byte length, so sections can be skipped; the Distortion layout puts
 * meta, template and data one after another, so their order matters. Documents of the wrong kind
 * and broken bytes must give empty results.
 */
#include "DistortionPresetBinaryConverter.h"
#include "PresetBinaryConverter.h"
#include "PresetJsonKinds.h"
#include "PresetTestSupport.h"
#include "UniformPresetBinaryConverter.h"

#include <gtest/gtest.h>

using vlmhw::PresetBinaryConverter;

namespace
{
const char* kOnePreamp =
    R"({"sigPath": {"blocks": {"items": [{"id": "mivo.preamp", "isActive": true, "params": [{"id": 0, "value": 0.5}]}]}}})";

std::string decodeData(const PresetBinaryConverter& converter, const Bytes& preset)
{
    return converter.DecodeData(preset.data(), 0, preset.size());
}

// Meta, template and data of the converter's layout in one preset.
Bytes wholePreset(const PresetBinaryConverter& converter, const std::string& meta, const std::string& templateText,
                  const std::string& data, bool uniform)
{
    const Bytes metaPart = converter.EncodeMeta(meta);
    const Bytes templatePart = converter.EncodeTemplate(templateText);
    const Bytes dataPart = converter.EncodeData(data);
    // Uniform parts carry their own tags and are joined by the helper, while Distortion parts are
    // plainly appended and have to stay in the order meta, template, data.
    if (uniform)
        return uniformPreset({metaPart, templatePart, dataPart});
    Bytes preset = metaPart;
    preset.insert(preset.end(), templatePart.begin(), templatePart.end());
    preset.insert(preset.end(), dataPart.begin(), dataPart.end());
    return preset;
}

const char* kFullData = R"({"sigPath": {
    "blocks": {"items": [
        {"id": "mivo.reverb", "isActive": false, "params": [{"id": 0, "value": 0.25}, {"id": 1, "value": 0.75}]},
        {"id": "mivo.toneMatching", "isActive": true, "params": [{"id": 0, "value": [0.5, -0.5]}, {"id": 101, "value": 9}]}]},
    "metronome": {"bpm": 95, "isActive": false},
    "noisegate": {"isActive": true, "params": [{"id": 0, "value": 0.125}]},
    "misc": {"irloader": {"value": "{\"wavFileName\": \"a.wav\"}"}}}})";
} // namespace

TEST(PresetBinaryConverterFactory, PicksTheLayoutByDeviceType)
{
    vlmhw::PresetBinaryConverterFactory factory;
    for (int type = 0; type <= 11; ++type)
    {
        // Types 0 to 11 run past the known ones at both ends; a type in neither list must get the
        // null converter, not a null pointer.
        const std::unique_ptr<PresetBinaryConverter> converter = factory.Create(type);
        const bool uniform = type == 3 || type == 5 || type == 6 || type == 8 || type == 9;
        const bool distortion = type == 4 || type == 7;
        EXPECT_EQ(dynamic_cast<vlmhw::Uniform::ConcretePresetBinaryConverter*>(converter.get()) != nullptr, uniform)
            << type;
        EXPECT_EQ(dynamic_cast<vlmhw::Distortion::ConcretePresetBinaryConverter*>(converter.get()) != nullptr,
                  distortion)
            << type;
        EXPECT_EQ(dynamic_cast<vlmhw::NullPresetBinaryConverter*>(converter.get()) != nullptr, !uniform && !distortion)
            << type;
    }
    const auto null = factory.Create(2);
    EXPECT_TRUE(null->EncodeData(kOnePreamp).empty());
    EXPECT_TRUE(null->EncodeMeta("{}").empty());
    const Bytes some{1, 2, 3, 4};
    EXPECT_TRUE(null->DecodeMeta(some.data(), 0, some.size()).empty());
}

TEST(PresetBinaryConverter, DataBytesOfBothLayouts)
{
    vlmhw::Uniform::ConcretePresetBinaryConverter uniform;
    vlmhw::Distortion::ConcretePresetBinaryConverter distortion;
    // The outer length 0x1c is 28: 4 for the section count, 8 for the block section's tag and
    // length, and 16 for its body. The body holds the block count, a 4-byte block head and an
    // 8-byte parameter that ends in 0.5 as a float (00 00 00 3f).
    EXPECT_EQ(uniform.EncodeData(kOnePreamp),
              hexBytes("7a f4 02 00 1c 00 00 00 01 00 00 00 8a f3 00 00 10 00 00 00 01 00 00 00"
                       " 00 01 01 00 00 00 00 00 00 00 00 3f"));
    // Without tags, the same 16-byte body follows its length directly.
    EXPECT_EQ(distortion.EncodeData(kOnePreamp),
              hexBytes("10 00 00 00 01 00 00 00 00 01 01 00 00 00 00 00 00 00 00 3f"));

    // A second section raises the count to 2 and the length to 0x20, or 32: 4 + (8 + 4) for the
    // empty blocks + (8 + 8) for the metronome, whose bpm 120 is 78 hex.
    const Bytes withMetronome =
        uniform.EncodeData(R"({"sigPath": {"blocks": {"items": []}, "metronome": {"bpm": 120, "isActive": true}}})");
    EXPECT_EQ(withMetronome, hexBytes("7a f4 02 00 20 00 00 00 02 00 00 00 8a f3 00 00 04 00 00 00 00 00 00 00"
                                      " 8a f3 01 00 08 00 00 00 78 00 00 00 01 00 00 00"));
}

TEST(PresetBinaryConverter, MetaAndTemplateRecords)
{
    vlmhw::Uniform::ConcretePresetBinaryConverter uniform;
    vlmhw::Distortion::ConcretePresetBinaryConverter distortion;
    // "{}" is N = 2: code 0 with 2 bits widens to 3, then code 1 and the end code 2 with 3 bits.
    EXPECT_EQ(distortion.EncodeMeta("{}"), hexBytes("05 00 00 00 10 02 7b 7d 44 00 00 00"));
    // The compressed text is 5 bytes and is padded with three zeros to 8. The inner length stays
    // 5, but the node length counts the padding and the inner length field: 4 + 8 = 12.
    EXPECT_EQ(uniform.EncodeTemplate("{}"), hexBytes("7a f4 01 00 0c 00 00 00 05 00 00 00 10 02 7b 7d 44 00 00 00"));
    EXPECT_EQ(distortion.EncodeMeta("not json"), distortion.EncodeMeta("not json")) << "meta text is not parsed";
    EXPECT_FALSE(distortion.EncodeMeta("not json").empty());
}

TEST(PresetBinaryConverter, WholePresetsRoundTrip)
{
    const std::string meta = R"({"displayName": "Crunch", "version": "2.0"})";
    const std::string templateText = R"({"face": "AC 30", "knobs": [1, 2, 3]})";
    vlmhw::Uniform::ConcretePresetBinaryConverter uniform;
    vlmhw::Distortion::ConcretePresetBinaryConverter distortion;
    for (const auto& [converter, isUniform] :
         {std::pair<const PresetBinaryConverter*, bool>{&uniform, true}, {&distortion, false}})
    {
        const Bytes preset = wholePreset(*converter, meta, templateText, kFullData, isUniform);
        EXPECT_EQ(preset.size() % 4, 0u);
        EXPECT_EQ(parsed(converter->DecodeMeta(preset.data(), 0, preset.size())), parsed(meta));
        EXPECT_EQ(parsed(converter->DecodeTemplate(preset.data(), 0, preset.size())), parsed(templateText));
        const Json::Value data = parsed(decodeData(*converter, preset));
        const Json::Value& items = data["sigPath"]["blocks"]["items"];
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[1]["params"].size(), 1u) << "real-time data is not stored";
        // Two values went in; the decoder fills a tone matching array with zeros up to 2048.
        EXPECT_EQ(items[1]["params"][0]["value"].size(), 2048u);
        EXPECT_EQ(data["sigPath"]["metronome"], parsed(R"({"bpm": 95, "isActive": false})"));
        EXPECT_EQ(data["sigPath"]["noisegate"]["params"][0]["value"].asDouble(), 0.125);
        EXPECT_EQ(data["sigPath"].isMember("misc"), isUniform) << "only the Uniform layout stores the misc item";
        if (isUniform)
        {
            EXPECT_EQ(data["sigPath"]["misc"], parsed(kFullData)["sigPath"]["misc"]);
        }
    }
}

TEST(PresetBinaryConverter, DistortionWithoutMetronomeKeepsItsNoiseGate)
{
    vlmhw::Distortion::ConcretePresetBinaryConverter distortion;
    const std::string data =
        R"({"sigPath": {"blocks": {"items": []}, "noisegate": {"isActive": true, "params": [{"id": 2, "value": 0.5}]}}})";
    const Bytes preset = wholePreset(distortion, "{}", "{}", data, false);
    // The metronome and noise gate records are both optional and told apart by their tags, so with
    // no metronome the record after the blocks must be recognised as the noise gate.
    const Json::Value back = parsed(decodeData(distortion, preset));
    EXPECT_FALSE(back["sigPath"].isMember("metronome"));
    EXPECT_EQ(back["sigPath"]["noisegate"]["isActive"], Json::Value(true));
    EXPECT_EQ(back["sigPath"]["noisegate"]["params"][0]["id"], Json::Value(2));
}

TEST(PresetBinaryConverter, UniformSkipsSectionsItDoesNotKnow)
{
    vlmhw::Uniform::ConcretePresetBinaryConverter uniform;
    // Data node: blocks, an unknown 0x7777 section, metronome.
    const Bytes data = hexBytes("7a f4 02 00 2c 00 00 00 03 00 00 00 8a f3 00 00 04 00 00 00 00 00 00 00"
                                " 77 77 00 00 04 00 00 00 aa bb cc dd"
                                " 8a f3 01 00 08 00 00 00 78 00 00 00 01 00 00 00");
    // The data length 0x2c above is 44: 4 for the count, 12 for the empty blocks, 12 for the
    // unknown section and 16 for the metronome. A second unknown section, placed before the data
    // node, tests the same skipping at the outer level.
    const Bytes unknownFirst = hexBytes("11 11 00 00 04 00 00 00 01 02 03 04");
    const Json::Value back = parsed(decodeData(uniform, uniformPreset({unknownFirst, data})));
    EXPECT_EQ(back["sigPath"]["metronome"], parsed(R"({"bpm": 120, "isActive": true})"));
    EXPECT_TRUE(back["sigPath"]["blocks"]["items"].isArray());
}

TEST(PresetBinaryConverter, UniformFailuresGiveEmptyTexts)
{
    vlmhw::Uniform::ConcretePresetBinaryConverter uniform;
    const Bytes noSections = uniformPreset({});
    EXPECT_EQ(decodeData(uniform, noSections), "");
    EXPECT_EQ(uniform.DecodeMeta(noSections.data(), 0, noSections.size()), "");
    EXPECT_EQ(uniform.DecodeTemplate(noSections.data(), 0, noSections.size()), "");
    EXPECT_EQ(uniform.DecodeMeta(nullptr, 0, 0), "");

    // A meta text that does not parse fails alone.
    const Bytes preset =
        uniformPreset({uniform.EncodeMeta("{broken"), uniform.EncodeTemplate("[1]"), uniform.EncodeData(kOnePreamp)});
    // Meta is compressed without being parsed, so the broken text encodes well and is refused only
    // when decoded.
    EXPECT_EQ(uniform.DecodeMeta(preset.data(), 0, preset.size()), "");
    EXPECT_EQ(parsed(uniform.DecodeTemplate(preset.data(), 0, preset.size())), parsed("[1]"));
    EXPECT_EQ(parsed(decodeData(uniform, preset))["sigPath"]["blocks"]["items"][0]["id"], Json::Value("mivo.preamp"));

    // The same preset read from inside a larger buffer.
    Bytes padded(5, 0xEE);
    // The five bytes in front are no multiple of 4, so a decoder that aligned its positions to the
    // buffer instead of the preset's start would miss the records.
    padded.insert(padded.end(), preset.begin(), preset.end());
    EXPECT_EQ(parsed(uniform.DecodeTemplate(padded.data(), 5, preset.size())), parsed("[1]"));
}

TEST(PresetBinaryConverter, EncodersRefuseDocumentsOfTheWrongKind)
{
    vlmhw::Uniform::ConcretePresetBinaryConverter uniform;
    vlmhw::Distortion::ConcretePresetBinaryConverter distortion;
    // Either the text does not parse or a value has the wrong JSON kind, such as text for a
    // boolean. The block section encoder throws on such kinds, and the converters must turn that
    // into an empty result.
    const char* texts[] = {
        "not json",
        R"({"sigPath": {"blocks": {"items": [{"id": "mivo.preamp", "isActive": "on", "params": []}]}}})",
        R"({"sigPath": {"blocks": {"items": {"id": "mivo.preamp"}}}})",
        R"({"sigPath": []})",
        "[1, 2]",
    };
    for (const char* text : texts)
    {
        EXPECT_TRUE(uniform.EncodeData(text).empty()) << text;
        EXPECT_TRUE(distortion.EncodeData(text).empty()) << text;
    }
}

TEST(PresetMiscNode, EncodeAndDecode)
{
    const Bytes body = vlmhw::EncodeMisc(R"({"sigPath": {"misc": {"irloader": {"value": "ab"}}}})");
    // One item: its tag, the length 6 (4 for the text length and 2 for the text), the text length
    // 2 and "ab". The two zeros at the end are padding that the length 6 does not count.
    EXPECT_EQ(body, hexBytes("01 00 00 00 8b f3 00 00 06 00 00 00 02 00 00 00 61 62 00 00"));
    EXPECT_EQ(parsed(vlmhw::DecodeMisc(body.data(), 0, body.size())),
              parsed(R"({"sigPath": {"misc": {"irloader": {"value": "ab"}}}})"));

    // An empty text is no failure: it gives the text of a JSON null, whereas a broken body gives
    // an empty string.
    const Bytes emptyText = hexBytes("01 00 00 00 8b f3 00 00 04 00 00 00 00 00 00 00");
    EXPECT_EQ(vlmhw::DecodeMisc(emptyText.data(), 0, emptyText.size()), Json::Value().toStyledString());
    // Of the 20 bytes 14 remain, which ends the body in the middle of the 4-byte text length.
    const Bytes cut(body.begin(), body.end() - 6);
    EXPECT_EQ(vlmhw::DecodeMisc(cut.data(), 0, cut.size()), "");

    for (const char* text : {R"({"sigPath": {"blocks": {}}})", R"({"sigPath": {"misc": {"irloader": "ab"}}})",
                             R"({"sigPath": {"misc": {"irloader": {"value": 5}}}})", "{", R"({"sigPath": 1})"})
        EXPECT_TRUE(vlmhw::EncodeMisc(text).empty()) << text;
    EXPECT_STREQ(vlmhw::GetMiscSectionName(), "misc");
    EXPECT_STREQ(vlmhw::GetMiscItemIrLoaderName(), "irloader");
}
