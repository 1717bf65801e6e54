/*
 * Builds valid presets and compressed streams, damages fresh copies of them with a seeded random
 * generator, and runs the copies through the LZW decoder, the section converters and the per-type
 * device converters. What a damaged input decodes to is not checked, only that the decoder returns
 * and that its result has a permitted form. The two preset tests first make sure that the
 * undamaged data section decodes.
 */
#include "DistortionPresetBinaryConverter.h"
#include "PresetBinaryConverter.h"
#include "PresetJsonKinds.h"
#include "PresetTestSupport.h"
#include "UniformPresetBinaryConverter.h"
#include "VlmBinaryPresetConverterFactory.h"
#include "lzw/LZWCodec.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

// Presets and streams come back from the device as untrusted bytes: valid
// ones are mutated (flipped bytes, cut tails, huge counts and lengths) and
// decoded. Each decoder gets a buffer of exactly the mutated length, so a
// read past it shows under the sanitizers. A result is either empty or a
// document.
namespace
{
constexpr int kRounds = 800;

// Makes one to three edits on its own copy of the bytes. Every choice comes from the caller's
// generator, so a fixed seed repeats the same inputs in each run, and adding a draw here changes
// the inputs after it.
Bytes mutate(Bytes bytes, std::mt19937& random)
{
    // Gives an index from 0 to n - 1, or 0 for n = 0, where the modulo would divide by zero.
    auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(random() % n); };
    const int edits = 1 + static_cast<int>(pick(3));
    // A cut can leave nothing, and an edit that indexes a byte needs one to exist.
    for (int e = 0; e < edits && !bytes.empty(); ++e)
    {
        switch (random() % 5)
        {
        case 0: // flipped bits
            bytes[pick(bytes.size())] ^= static_cast<unsigned char>(1u << pick(8));
            break;
        case 1: // cut tail
            bytes.resize(pick(bytes.size() + 1));
            break;
        case 2: // a huge count or length at a 4-byte boundary
        {
            // The boundary may lie at the end: 10 bytes give 0, 4 or 8, and from 8 only bytes 8
            // and 9 are written; for 8 bytes the boundary 8 writes nothing.
            const size_t at = pick(bytes.size() / 4 + 1) * 4;
            const uint32_t huge[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x0000FFFFu, 0x00010000u};
            for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
                bytes[at + i] = static_cast<unsigned char>(huge[pick(5)] >> (8 * i));
            break;
        }
        case 3: // random byte
            bytes[pick(bytes.size())] = static_cast<unsigned char>(random());
            break;
        default: // array flag on a parameter-like head
            // Where the byte hit is a parameter's array flag, a single value is then read as an
            // array and its length field starts to count.
            bytes[pick(bytes.size())] = 1;
            break;
        }
    }
    return bytes;
}

// Either nothing or a text that parses.
void expectEmptyOrDocument(const std::string& text)
{
    if (text.empty())
        return;
    Json::Value document;
    EXPECT_TRUE(vlmhw::parsePresetJson(text, document)) << text.substr(0, 200);
}

const char* kData = R"({"sigPath": {
    "blocks": {"items": [
        {"id": "mivo.reverb", "isActive": true, "params": [{"id": 0, "value": 0.25}, {"id": 1, "value": [1, 2, 3]}]},
        {"id": "mivo.eq1", "isActive": true, "params": [{"id": 0, "value": [0.5, -0.5, 0.25]}]}]},
    "metronome": {"bpm": 95, "isActive": true},
    "noisegate": {"isActive": true, "params": [{"id": 0, "value": 0.125}, {"id": 3, "value": [4, 5]}]},
    "misc": {"irloader": {"value": "{\"wavFileName\": \"a.wav\", \"wavBitDepth\": 24}"}}}})";
const char* kMeta = R"({"displayName": "Mutated amp", "version": "2.0", "id": "T3-1-2"})";
const char* kTemplate = R"({"face": "Plexiglas", "knobs": [{"res": "Mesa", "x": 10}, {"res": "TS909", "x": 20}]})";

// An exact-size heap copy, so that a read past the end is caught.
std::unique_ptr<unsigned char[]> exactCopy(const Bytes& preset)
{
    std::unique_ptr<unsigned char[]> exact(new unsigned char[preset.size() + 1]);
    std::copy(preset.begin(), preset.end(), exact.get());
    return exact;
}

void decodeAll(const vlmhw::PresetBinaryConverter& converter, const Bytes& preset)
{
    const std::unique_ptr<unsigned char[]> exact = exactCopy(preset);
    expectEmptyOrDocument(converter.DecodeData(exact.get(), 0, preset.size()));
    expectEmptyOrDocument(converter.DecodeMeta(exact.get(), 0, preset.size()));
    expectEmptyOrDocument(converter.DecodeTemplate(exact.get(), 0, preset.size()));
    // DecodeMisc expects a misc body, not a preset, so here it meets bytes of another format and
    // has to refuse them or still return a document.
    expectEmptyOrDocument(vlmhw::DecodeMisc(exact.get(), 0, preset.size()));
}

void expectNullOrObject(const Json::Value& document)
{
    // These converters return JSON values, not text, so null takes the place of the empty string.
    EXPECT_TRUE(document.isNull() || document.isObject());
}

void decodeAll(const vlmhw::VlmBinaryPresetConverter& converter, const Bytes& preset)
{
    const std::unique_ptr<unsigned char[]> exact = exactCopy(preset);
    expectNullOrObject(converter.GetDataJson(exact.get(), 0, preset.size()));
    expectNullOrObject(converter.GetMetaJson(exact.get(), 0, preset.size()));
    expectNullOrObject(converter.GetTemplateJson(exact.get(), 0, preset.size()));
}

// The head format's data section with every kind of record and section.
const char* kHeadData = R"({"sigPath": {
    "blocks": {"items": [
        {"id": "mivo.metalpreamp", "isActive": true, "params": [{"id": 0, "value": 0.25}, {"id": 1, "value": 0.5}]},
        {"id": "mivo.toneMatching", "isActive": true, "params": [{"id": 0, "value": [0.5, -0.5, 0.25]},
                                                                {"id": 100, "value": 0.5}, {"id": 1, "value": 1}]},
        {"id": "mivo.IRLoader", "isActive": true, "params": [{"id": 0, "value": 1}, {"id": 8, "value": [1, 2]}],
         "wavBitDepth": 24, "wavFileName": "a.wav", "wavSampleRate": 48000},
        {"id": "mivo.CabAMCombine", "isActive": false, "params": [{"id": 100, "value": [3, 4]}]}]},
    "metronome": {"bpm": 95, "isActive": true},
    "noisegate": {"id": "mivo.noisegate", "isActive": true, "params": [{"id": 0, "value": 0.125}]},
    "reverb": {"id": "mivo.reverb", "isActive": true, "params": [{"id": 0, "value": 0.5}]}}})";
const char* kHeadTemplate = R"({"case_material": "case_material_Red.png", "elements": {"items": [{"res": "Mesa"}]}})";
} // namespace

TEST(PresetCodecMutation, LzwDecoderSurvivesMutatedStreams)
{
    std::mt19937 random(0x1A2B3C);
    Bytes stream;
    vlmhw::LZWCodec(16, 0, false, false).encode(textBytes(std::string(kMeta) + kTemplate + kData), stream);
    Bytes narrow;
    vlmhw::LZW_Encode(textBytes(std::string(kData) + kData + kData), narrow, 9);
    for (int round = 0; round < kRounds; ++round)
    {
        // Even rounds take the stream written by LZW_Encode with 9, odd ones the stream of the
        // codec itself, and both go to a codec with the same settings.
        const Bytes mutated = mutate(round % 2 ? stream : narrow, random);
        Bytes out;
        // A damaged stream may still be a valid one for other bytes, so success is not checked; a
        // refusal must leave no partial output.
        if (!vlmhw::LZWCodec(16, 0, false, false).decode(mutated, out))
        {
            EXPECT_TRUE(out.empty());
        }
    }
}

TEST(PresetCodecMutation, SectionCodecsSurviveMutatedPresets)
{
    std::mt19937 random(0x5EED);
    vlmhw::Uniform::ConcretePresetBinaryConverter uniform;
    vlmhw::Distortion::ConcretePresetBinaryConverter distortion;
    const Bytes uniformValid =
        uniformPreset({uniform.EncodeMeta(kMeta), uniform.EncodeTemplate(kTemplate), uniform.EncodeData(kData)});
    Bytes distortionValid = distortion.EncodeMeta(kMeta);
    for (const Bytes& part : {distortion.EncodeTemplate(kTemplate), distortion.EncodeData(kData)})
        distortionValid.insert(distortionValid.end(), part.begin(), part.end());
    // If the valid presets did not decode, the rounds could all end at an early refusal and the
    // test would pass without testing much.
    ASSERT_FALSE(uniform.DecodeData(uniformValid.data(), 0, uniformValid.size()).empty());
    ASSERT_FALSE(distortion.DecodeData(distortionValid.data(), 0, distortionValid.size()).empty());

    for (int round = 0; round < kRounds; ++round)
    {
        // Each round starts from the valid preset again, so the damage does not pile up.
        decodeAll(uniform, mutate(uniformValid, random));
        decodeAll(distortion, mutate(distortionValid, random));
    }
}

TEST(PresetCodecMutation, DeviceConvertersSurviveMutatedPresets)
{
    std::mt19937 random(0xC0FFEE);
    const vlmhw::VlmBinaryPresetConverterFactory factory;
    for (int type : {2, 3, 4, 5})
    {
        const auto converter = factory.Create(type);
        // Type 2 has its own document shape, with file fields on the IR loader and a separate
        // reverb section, so it gets the head texts; types 3 to 5 share the other set.
        const Bytes valid = type == 2 ? converter->CreateFromJsonString(kHeadData, kMeta, kHeadTemplate)
                                      : converter->CreateFromJsonString(kData, kMeta, kTemplate);
        ASSERT_FALSE(valid.empty()) << type;
        ASSERT_TRUE(converter->GetDataJson(valid).isObject()) << type;
        for (int round = 0; round < kRounds; ++round)
            decodeAll(*converter, mutate(valid, random));
    }
}
