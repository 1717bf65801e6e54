/*
 * Encodes JSON documents into binary presets with the converters the factory creates, decodes them
 * and compares the result with the input. Chain, meta and template go in as three separate texts
 * and are read back separately. A decoded chain is not identical to its source, so asDecoded first
 * applies the decoder's changes to the expected document, and the head test adds those peculiar to
 * its format. The last test follows a mini document whose content is partly dropped, padded or
 * moved on the way.
 */
#include "PresetTestSupport.h"
#include "VlmBinaryPresetConverterFactory.h"

#include <gtest/gtest.h>

#include <string>

// Amp documents to each device family's binary preset and back: what a
// format stores comes back as the decoders write it (blocks named
// "Untitled", "selected" the text "false", values as floats).
namespace preset_round_trip_test
{
// Values exact in 32-bit floats, so that they come back unchanged.
const char* kChain = R"({"sigPath": {
    "blocks": {"items": [
        {"id": "mivo.preamp", "isActive": true, "params": [{"id": 0, "value": 0.5}, {"id": 1, "value": 0.25}]},
        {"id": "mivo.eq1", "isActive": false, "params": [{"id": 0, "value": 0.125}, {"id": 1, "value": [0.5, -0.5, 2]}]},
        {"id": "mivo.reverb", "isActive": true, "params": [{"id": 0, "value": 1}]}]},
    "metronome": {"bpm": 96, "isActive": true},
    "noisegate": {"id": "mivo.noisegate", "isActive": true, "params": [{"id": 0, "value": 0.75}, {"id": 1, "value": 0.5}]}}})";

// Meta and template are compared as text members, so unlike the chain they need no conversion
// before the comparison.
const char* kMeta = R"({"version": "2.1", "displayName": "Round trip"})";
const char* kTemplate = R"({"case_material": "case_material_Red.png", "cover": "cover_Plexiglas.png",
    "panel": "panel_5153.png", "elements": {"items": [{"res": "Mesa"}]}})";

// The document as a decoder writes it back.
Json::Value asDecoded(const std::string& text, const std::string& noisegateId)
{
    Json::Value document = parsed(text);
    // Works on a reference, so the block is changed inside the document.
    auto decorate = [](Json::Value& block) {
        block["name"] = "Untitled";
        block["selected"] = "false";
        for (Json::Value& parameter : block["params"])
        {
            // jsoncpp treats integer 2 and real 2.0 as unequal, so whole numbers must become reals
            // here, inside lists too. The metronome's bpm is not touched and stays the integer 96.
            Json::Value& value = parameter["value"];
            if (value.isArray())
                for (Json::Value& element : value)
                    element = element.asDouble();
            else
                value = value.asDouble();
        }
    };
    for (Json::Value& block : document["sigPath"]["blocks"]["items"])
        decorate(block);
    decorate(document["sigPath"]["noisegate"]);
    // The head and the compressed formats give back different ids for the noise gate, so the
    // caller says which one to expect.
    document["sigPath"]["noisegate"]["id"] = noisegateId;
    return document;
}

TEST(PresetRoundTrip, HeadPreset)
{
    const auto head = vlmhw::VlmBinaryPresetConverterFactory().Create(2);
    // The last "}}" in kChain closes sigPath and the document. Replacing it with the reverb member
    // and fresh closing braces makes reverb a member of sigPath, beside blocks and noisegate.
    const std::string chain = std::string(kChain).replace(std::string(kChain).rfind("}}"), 2,
                                                          R"(, "reverb": {"id": "mivo.reverb", "isActive": false,
                                                          "params": [{"id": 0, "value": 0.25}]}}})");
    const Bytes preset = head->CreateFromJsonString(chain, kMeta, kTemplate);
    ASSERT_FALSE(preset.empty());

    Json::Value expected = asDecoded(chain, "mivo.noisegate");
    // asDecoded changes only the blocks in items and the noise gate, so the separate reverb gets
    // its decoded form by hand.
    expected["sigPath"]["reverb"]["name"] = "Untitled";
    expected["sigPath"]["reverb"]["selected"] = "false";
    expected["sigPath"]["reverb"]["params"][0]["value"] = 0.25;
    // The head reader numbers list parameters only where the block type says.
    expected["sigPath"]["blocks"]["items"][1]["params"][1].removeMember("id");
    EXPECT_EQ(head->GetDataJson(preset), expected);

    // Meta and template are checked member by member here, so further members written by the head
    // reader would not fail the test; the compressed formats below must match as a whole.
    const Json::Value meta = head->GetMetaJson(preset);
    EXPECT_EQ(meta["version"].asString(), "2.1");
    EXPECT_EQ(meta["displayName"].asString(), "Round trip");
    const Json::Value face = head->GetTemplateJson(preset);
    EXPECT_EQ(face["case_material"].asString(), "case_material_Red.png");
    EXPECT_EQ(face["cover"].asString(), "cover_Plexiglas.png");
    EXPECT_EQ(face["panel"].asString(), "panel_5153.png");
    EXPECT_EQ(face["elements"]["items"][0]["res"].asString(), "Mesa");

    // What was read writes the same preset again.
    EXPECT_EQ(head->CreateFromJsonString(head->GetDataJson(preset).toStyledString(), meta.toStyledString(),
                                         face.toStyledString()),
              preset);
}

TEST(PresetRoundTrip, CompressedPresets)
{
    // All these types share one expected document. Unlike the head format, they keep the id of a
    // list parameter, so nothing is removed from it.
    for (int type : {3, 4, 5, 6, 7, 8, 9})
    {
        const auto converter = vlmhw::VlmBinaryPresetConverterFactory().Create(type);
        const Bytes preset = converter->CreateFromJsonString(kChain, kMeta, kTemplate);
        // A failed assertion ends the test at once, so the types after a failing one are not
        // tried; the streamed type tells which one it was.
        ASSERT_FALSE(preset.empty()) << type;
        EXPECT_EQ(converter->GetDataJson(preset), asDecoded(kChain, "")) << type;
        EXPECT_EQ(converter->GetMetaJson(preset), parsed(kMeta)) << type;
        EXPECT_EQ(converter->GetTemplateJson(preset), parsed(kTemplate)) << type;
    }
}

TEST(PresetRoundTrip, DocumentFromAFolderAsTheDeviceKeepsIt)
{
    // A whole amp document with its face, as saved for a mini device.
    const auto mini = vlmhw::VlmBinaryPresetConverterFactory().Create(3);
    // The tone matching block carries a filter of only two values and one real-time parameter,
    // 102; the loader carries its file description as members of the block.
    const std::string data = R"({"sigPath": {"blocks": {"items": [
        {"id": "mivo.toneMatching", "isActive": true, "params": [{"id": 0, "value": [0.5, 0.25]},
            {"id": 100, "value": 0.5}, {"id": 102, "value": 3}]},
        {"id": "mivo.IRLoader", "isActive": true, "params": [{"id": 0, "value": 0.5}],
            "wavBitDepth": 24, "wavFileName": "cab.wav", "wavSampleRate": 48000}]}}})";
    const Json::Value decoded = mini->GetDataJson(mini->CreateFromJsonString(data, kMeta, kTemplate));
    const Json::Value& items = decoded["sigPath"]["blocks"]["items"];
    ASSERT_EQ(items.size(), 2u);
    const Json::Value& filter = items[0]["params"][0]["value"];
    // The two given values come back at the front of a list of 2048, and the third reads 0.0. A
    // document with a short filter therefore does not return at its original length.
    ASSERT_EQ(filter.size(), 2048u);
    EXPECT_EQ(filter[0].asDouble(), 0.5);
    EXPECT_EQ(filter[1].asDouble(), 0.25);
    EXPECT_EQ(filter[2].asDouble(), 0.0);
    EXPECT_EQ(items[0]["params"].size(), 2u); // the real-time parameter stays behind
    EXPECT_EQ(items[1]["wavFileName"].asString(), "cab.wav");
    // The description is back on the loader block, as the file name shows, and the misc entry must
    // not remain in the decoded document.
    EXPECT_FALSE(decoded["sigPath"].isMember("misc"));
}
} // namespace preset_round_trip_test
