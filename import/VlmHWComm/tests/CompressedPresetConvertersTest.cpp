/*
 * Encodes small JSON documents with the preset converters and checks the sizes, the raw bytes and
 * the JSON read back. The helpers at the top write documents of an exact encoded size or with a
 * chosen tone-matching filter, and read little-endian numbers out of a preset. The later tests
 * depend on two process-wide settings, the installed filter check and LibCommon::sampleRate, so
 * fixtures and scoped objects set them up and put them back. Without that, one test's check or
 * rate would leak into the next.
 */
#include "Core/LibCommon.h"
#include "PresetTestSupport.h"
#include "ScopedDspFilterCheck.h"
#include "ToneMatchingFilterCheck.h"
#include "UniformPresetBinaryConverter.h"
#include "VlmBinaryPresetConverterFactory.h"
#include "VlmBinaryPresetConverterHead.h"
#include "VlmBinaryPresetConverterMini.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

// The mini and pedal presets: sections under a size limit, the 12-byte
// header of the Uniform layout, the converter factory, and the mini's
// document preparation with its tone-matching filter check.
namespace compressed_preset_converters_test
{
using vlmhw::VlmBinaryPresetConverter;
using vlmhw::VlmBinaryPresetConverterDistortion;
using vlmhw::VlmBinaryPresetConverterMini;
using vlmhw::VlmBinaryPresetConverterUniform;

const char* kOnePreamp =
    R"({"sigPath": {"blocks": {"items": [{"id": "mivo.preamp", "isActive": true, "params": [{"id": 0, "value": 0.5}]}]}}})";

std::string numberList(size_t count, double value)
{
    // std::to_string writes six decimals; values such as 0.25 and -0.125 survive that and the
    // conversion to float exactly. A count of 0 gives "[]".
    std::string list = "[";
    for (size_t i = 0; i < count; ++i)
        list += (i ? ", " : "") + std::to_string(value);
    return list + "]";
}

// An EQ block whose four list parameters hold `floats` numbers between them:
// each number adds 4 bytes to any of the formats.
std::string dataOfFloats(size_t floats)
{
    std::string params;
    for (int p = 0; p < 4; ++p)
    {
        // The first floats % 4 lists take one number more: 10 floats are shared out as 3, 3, 2 and
        // 2.
        const size_t share = floats / 4 + (static_cast<size_t>(p) < floats % 4 ? 1 : 0);
        params += (p ? ", " : "") + std::string(R"({"id": )") + std::to_string(p) + R"(, "value": )"
                  + numberList(share, 0.25) + "}";
    }
    return R"({"sigPath": {"blocks": {"items": [{"id": "mivo.eq1", "isActive": true, "params": [)" + params + "]}]}}}";
}

// The data text whose preset comes to `target` bytes with this converter.
std::string dataForSize(const VlmBinaryPresetConverter& converter, size_t target)
{
    // The size with four empty lists. The target may lie above the converter's limit, since only
    // this small document is encoded here.
    const size_t base = converter.CreateFromJsonString(dataOfFloats(0), "{}", "{}").size();
    EXPECT_GT(base, 0u);
    // Lists grow a preset in steps of 4 bytes, so other targets cannot be reached. The target must
    // not be below base, or the unsigned difference wraps.
    EXPECT_EQ((target - base) % 4, 0u);
    return dataOfFloats((target - base) / 4);
}

// Lowest byte first: 50 00 00 00 reads as 80. at() throws on a preset that is too short, which
// fails the test instead of reading past the end.
uint32_t u32At(const Bytes& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes.at(at)) | static_cast<uint32_t>(bytes.at(at + 1)) << 8
           | static_cast<uint32_t>(bytes.at(at + 2)) << 16 | static_cast<uint32_t>(bytes.at(at + 3)) << 24;
}

float f32At(const Bytes& bytes, size_t at)
{
    const uint32_t bits = u32At(bytes, at);
    float value = 0.0f;
    // Copies the bits instead of converting the number: 0x3F000000 becomes 0.5.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Where the parameter record id 0, list, 2048 bytes starts in a preset.
size_t filterRecordAt(const Bytes& preset)
{
    // Id 0, type 1 for a list, then the length 0x0800 low byte first: 2048 bytes, or 512 floats of
    // 4 bytes. The first match counts.
    const Bytes head = hexBytes("00 01 00 08");
    const auto found = std::search(preset.begin(), preset.end(), head.begin(), head.end());
    EXPECT_NE(found, preset.end());
    return static_cast<size_t>(found - preset.begin());
}

// moreBlocks is pasted right after the first block, so it must begin with a comma. Parameter 100
// follows the filter and marks where its record ends.
std::string toneMatchingData(const std::string& filter, const std::string& moreBlocks = "")
{
    return R"({"sigPath": {"blocks": {"items": [{"id": "mivo.toneMatching", "isActive": true, "params": [
        {"id": 0, "value": )"
           + filter + R"(}, {"id": 100, "value": 0.5}]})" + moreBlocks + "]}}}";
}

// A delayed impulse with a trace of energy at the start: the filter check
// takes it for a linear-phase filter and makes it minimum phase.
std::string convertibleFilter()
{
    // One value here and 2047 from the loop make 2048, with the impulse at index 1024, well beyond
    // the first 512.
    std::string list = "[0.001";
    for (int i = 1; i < 2048; ++i)
        list += i == 1024 ? ", 1.0" : ", 0";
    return list + "]";
}

TEST(CompressedPresetConverters, UniformPresetHasTheHeader)
{
    vlmhw::Uniform::ConcretePresetBinaryConverter codec;
    const std::string meta = R"({"a":1})";
    const std::string templateText = "{}";
    // The three sections add up to 24 + 20 + 36 = 80 bytes, which is the 0x50 in the header's
    // second word; with the 12 header bytes the preset has 92.
    ASSERT_EQ(codec.EncodeMeta(meta).size(), 24u);
    ASSERT_EQ(codec.EncodeTemplate(templateText).size(), 20u);
    ASSERT_EQ(codec.EncodeData(kOnePreamp).size(), 36u);
    const Bytes preset = VlmBinaryPresetConverterUniform(5).CreateFromJsonString(kOnePreamp, meta, templateText);
    ASSERT_EQ(preset.size(), 92u);
    EXPECT_EQ(Bytes(preset.begin(), preset.begin() + 12), hexBytes("00 00 01 00 50 00 00 00 03 00 00 00"));
    // Without a tone-matching block the mini has no filter to prepare and writes the same bytes.
    EXPECT_EQ(VlmBinaryPresetConverterMini().CreateFromJsonString(kOnePreamp, meta, templateText), preset);
}

TEST(CompressedPresetConverters, DistortionPresetStartsWithTheMetaRecord)
{
    const VlmBinaryPresetConverterDistortion distortion(4);
    const Bytes preset = distortion.CreateFromJsonString(kOnePreamp, R"({"displayName": "Fuzz"})", "{}");
    ASSERT_GE(preset.size(), 8u);
    // The first word gives the length of the meta stream, which starts at byte 4.
    const uint32_t streamLength = u32At(preset, 0);
    EXPECT_EQ(preset.at(4), 16); // the LZW stream's width byte
    EXPECT_EQ(distortion.GetMetaJson(preset)["displayName"].asString(), "Fuzz");
    EXPECT_GT(preset.size(), 4 + streamLength);
}

TEST(CompressedPresetConverters, SizeLimits)
{
    const VlmBinaryPresetConverterDistortion distortion(7);
    const VlmBinaryPresetConverterUniform uniform(9);
    const VlmBinaryPresetConverterMini mini;

    // The limit itself is allowed. 4100 is the next size the lists can reach.
    EXPECT_EQ(uniform.CreateFromJsonString(dataForSize(uniform, 4096), "{}", "{}").size(), 4096u);
    EXPECT_TRUE(uniform.CreateFromJsonString(dataForSize(uniform, 4100), "{}", "{}").empty());
    EXPECT_EQ(distortion.CreateFromJsonString(dataForSize(distortion, 4096), "{}", "{}").size(), 4096u);
    EXPECT_TRUE(distortion.CreateFromJsonString(dataForSize(distortion, 4100), "{}", "{}").empty());
    // The sizes are worked out with the uniform converter, which writes the same layout as the
    // mini but has the lower limit of 4096.
    EXPECT_EQ(mini.CreateFromJsonString(dataForSize(uniform, 4100), "{}", "{}").size(), 4100u);
    EXPECT_EQ(mini.CreateFromJsonString(dataForSize(uniform, 7168), "{}", "{}").size(), 7168u);
    EXPECT_TRUE(mini.CreateFromJsonString(dataForSize(uniform, 7172), "{}", "{}").empty());
    EXPECT_TRUE(uniform.CreateFromJsonString(dataForSize(uniform, 7172), "{}", "{}").empty());
    EXPECT_TRUE(distortion.CreateFromJsonString(dataForSize(distortion, 7172), "{}", "{}").empty());
}

TEST(CompressedPresetConverters, DataThatIsNotADocumentGivesNothing)
{
    const VlmBinaryPresetConverterDistortion distortion(4);
    const VlmBinaryPresetConverterUniform uniform(6);
    const VlmBinaryPresetConverterMini mini;
    // The casts give the list one element type, which the compiler cannot deduce from three
    // different pointer types.
    for (const VlmBinaryPresetConverter* converter : {static_cast<const VlmBinaryPresetConverter*>(&distortion),
                                                      static_cast<const VlmBinaryPresetConverter*>(&uniform),
                                                      static_cast<const VlmBinaryPresetConverter*>(&mini)})
    {
        EXPECT_TRUE(converter->CreateFromJsonString("{", "{}", "{}").empty());
        EXPECT_TRUE(converter->CreateFromJsonString("", "{}", "{}").empty());
        EXPECT_TRUE(converter->GetDataJson(Bytes{}).isNull());
        EXPECT_TRUE(converter->GetMetaJson(Bytes{}).isNull());
        EXPECT_TRUE(converter->GetTemplateJson(Bytes{}).isNull());
        // For the uniform layout the length word says 8 and 8 bytes do follow, so it is the
        // content that must be refused. The distortion layout reads the first word as a stream
        // length of 65536, far more than the 20 bytes present.
        const Bytes junk = hexBytes("00 00 01 00 08 00 00 00 01 00 00 00 99 99 00 00 00 00 00 00");
        EXPECT_TRUE(converter->GetDataJson(junk).isNull());
        EXPECT_TRUE(converter->GetMetaJson(junk).isNull());
    }
    EXPECT_TRUE(mini.CreateFromJsonString("[1, 2]", "{}", "{}").empty());
}

TEST(CompressedPresetConverters, MetaAndTemplateThatAreNotObjectsReadAsNull)
{
    const VlmBinaryPresetConverterUniform uniform(5);
    // Both texts are valid JSON, so encoding succeeds; they only turn to null when read back, and
    // the data section is unaffected.
    const Bytes preset = uniform.CreateFromJsonString(kOnePreamp, "[1, 2]", "42");
    ASSERT_FALSE(preset.empty());
    EXPECT_TRUE(uniform.GetMetaJson(preset).isNull());
    EXPECT_TRUE(uniform.GetTemplateJson(preset).isNull());
    EXPECT_FALSE(uniform.GetDataJson(preset).isNull());
}

TEST(CompressedPresetConverterFactory, PicksTheConverterByDeviceType)
{
    const vlmhw::VlmBinaryPresetConverterFactory factory;
    // Types 2 to 9 have a converter; these lie outside on both sides.
    for (int type : {0, 1, 10, 11, -1})
        EXPECT_TRUE(factory.Create(type) == nullptr) << type;
    EXPECT_NE(dynamic_cast<vlmhw::VlmBinaryPresetConverterHead*>(factory.Create(2).get()), nullptr);
    const auto mini = factory.Create(3);
    ASSERT_NE(dynamic_cast<VlmBinaryPresetConverterMini*>(mini.get()), nullptr);
    EXPECT_EQ(dynamic_cast<VlmBinaryPresetConverterMini*>(mini.get())->GetMaxBinarySize(), 7168u);
    for (int type : {4, 7})
    {
        const auto converter = factory.Create(type);
        const auto* distortion = dynamic_cast<VlmBinaryPresetConverterDistortion*>(converter.get());
        ASSERT_NE(distortion, nullptr) << type;
        EXPECT_EQ(distortion->GetMaxBinarySize(), 4096u);
        EXPECT_EQ(distortion->GetDeviceType(), type);
    }
    for (int type : {5, 6, 8, 9})
    {
        const auto converter = factory.Create(type);
        const auto* uniform = dynamic_cast<VlmBinaryPresetConverterUniform*>(converter.get());
        ASSERT_NE(uniform, nullptr) << type;
        EXPECT_EQ(uniform->GetMaxBinarySize(), 4096u);
    }
}

TEST(CompressedPresetConverters, OperatorPlusJoinsInOrder)
{
    using vlmhw::operator+;
    EXPECT_EQ(Bytes({1, 2}) + Bytes({3}), Bytes({1, 2, 3}));
    EXPECT_EQ(Bytes() + Bytes(), Bytes());
}

// The mini converter with the DSP library's check installed, as the application runs it.
class MiniPresetConverter : public ::testing::Test
{
    vlmhw::ScopedDspFilterCheck check;
};

TEST_F(MiniPresetConverter, ShortFilterReachesTheDeviceAs512Values)
{
    const VlmBinaryPresetConverterMini mini;
    const Bytes preset = mini.CreateFromJsonString(toneMatchingData(numberList(100, 0.25)), "{}", "{}");
    ASSERT_FALSE(preset.empty());
    // Skips the four bytes of id, type and length to reach the first float.
    const size_t at = filterRecordAt(preset) + 4;
    // 100 values were given; the rest up to 512 must be sent as zeros.
    for (size_t i = 0; i < 512; ++i)
        ASSERT_EQ(f32At(preset, at + 4 * i), i < 100 ? 0.25f : 0.0f) << i;
    // Id 0x64 is in the low byte; the three bytes after it are zero for a single value.
    EXPECT_EQ(u32At(preset, at + 4 * 512), 0x64u); // then parameter 100, a single value
    const Json::Value filter = mini.GetDataJson(preset)["sigPath"]["blocks"]["items"][0]["params"][0]["value"];
    EXPECT_EQ(filter.size(), 2048u);
}

TEST_F(MiniPresetConverter, LinearPhaseFilterIsSentMinimumPhaseAndOnlyTheFirstBlocksFilter)
{
    const VlmBinaryPresetConverterMini mini;
    // The same convertible filter as in the first block, so a check run on this block too would
    // show as a change.
    const std::string second =
        R"(, {"id": "mivo.toneMatching", "isActive": true, "params": [{"id": 0, "value": )" + convertibleFilter() + "}]}";
    const Bytes preset = mini.CreateFromJsonString(toneMatchingData(convertibleFilter(), second), "{}", "{}");
    ASSERT_FALSE(preset.empty());
    const Json::Value items = mini.GetDataJson(preset)["sigPath"]["blocks"]["items"];
    ASSERT_EQ(items.size(), 2u);
    // The impulse moved from the middle to the front: the first 512 values,
    // which the device keeps, now hold most of the filter's energy.
    double converted = 0.0;
    for (Json::ArrayIndex i = 0; i < 512; ++i)
        converted += std::fabs(items[0]["params"][0]["value"][i].asDouble());
    // As given, the first 512 values add up to only 0.001, so passing 0.5 needs the conversion.
    EXPECT_GT(converted, 0.5);
    // The second block's filter is sent as given.
    const Json::Value& given = items[1]["params"][0]["value"];
    EXPECT_FLOAT_EQ(static_cast<float>(given[0].asDouble()), 0.001f);
    for (Json::ArrayIndex i = 1; i < 512; ++i)
        ASSERT_EQ(given[i].asDouble(), 0.0) << i;
}

TEST_F(MiniPresetConverter, FilterTheCheckLeavesAloneIsSentAsGiven)
{
    const VlmBinaryPresetConverterMini mini;
    // Exactly the number of values the device keeps, each representable as a float, so nothing is
    // cut or rounded on the way.
    const Bytes preset = mini.CreateFromJsonString(toneMatchingData(numberList(512, -0.125)), "{}", "{}");
    const Json::Value filter = mini.GetDataJson(preset)["sigPath"]["blocks"]["items"][0]["params"][0]["value"];
    ASSERT_EQ(filter.size(), 2048u);
    EXPECT_EQ(filter[0].asDouble(), -0.125);
    EXPECT_EQ(filter[511].asDouble(), -0.125);
}

TEST_F(MiniPresetConverter, FilterValueThatIsNotAListIsLeftAsGiven)
{
    const VlmBinaryPresetConverterMini mini;
    for (const char* value : {"0.5", R"("filter")", R"({"taps": 3})"})
    {
        const Bytes preset = mini.CreateFromJsonString(toneMatchingData(value), "{}", "{}");
        ASSERT_FALSE(preset.empty()) << value;
        EXPECT_EQ(mini.GetDataJson(preset)["sigPath"]["blocks"]["items"].size(), 1u) << value;
    }
}

TEST_F(MiniPresetConverter, IrLoaderDescriptionComesBackAndMiscNeverShows)
{
    const VlmBinaryPresetConverterMini mini;
    const std::string data = R"({"sigPath": {"blocks": {"items": [{"id": "mivo.IRLoader", "isActive": true,
        "params": [{"id": 0, "value": 1}], "wavBitDepth": 16, "wavFileName": "hall.wav", "wavSampleRate": 44100}]}}})";
    const Json::Value document = mini.GetDataJson(mini.CreateFromJsonString(data, "{}", "{}"));
    // The description was given as fields of the block and must come back there, not as a misc
    // item under sigPath.
    EXPECT_FALSE(document["sigPath"].isMember("misc"));
    const Json::Value& block = document["sigPath"]["blocks"]["items"][0];
    EXPECT_EQ(block["wavFileName"].asString(), "hall.wav");
    EXPECT_EQ(block["wavBitDepth"].asInt(), 16);
    EXPECT_EQ(block["wavSampleRate"].asDouble(), 44100.0);

    // A misc item whose text does not parse is dropped; the block is untouched.
    const std::string unreadable = R"({"sigPath": {"blocks": {"items": [{"id": "mivo.IRLoader", "isActive": true,
        "params": []}]}, "misc": {"irloader": {"value": "not json"}}}})";
    const Bytes preset = VlmBinaryPresetConverterUniform(5).CreateFromJsonString(unreadable, "{}", "{}");
    // Proves with the uniform converter that the misc item is in the preset, so its absence below
    // is the mini's doing when reading.
    ASSERT_FALSE(VlmBinaryPresetConverterUniform(5).GetDataJson(preset)["sigPath"]["misc"].isNull());
    const Json::Value dropped = mini.GetDataJson(preset);
    EXPECT_FALSE(dropped["sigPath"].isMember("misc"));
    EXPECT_FALSE(dropped["sigPath"]["blocks"]["items"][0].isMember("wavFileName"));
}

// Encoding must not change the rate running effects design their filters from.
class MiniFilterCheckRate : public ::testing::Test
{
protected:
    void SetUp() override { saved = LibCommon::sampleRate; }
    // The rate is a global that other code shares, so the value found before the test is put back,
    // also after a failed assertion.
    void TearDown() override { LibCommon::sampleRate = saved; }
    float saved = 0.0f;
};

TEST_F(MiniFilterCheckRate, RunningRateStaysAfterAnEncode)
{
    const vlmhw::ScopedDspFilterCheck check;
    LibCommon::sampleRate = 48000.0f;
    const Bytes preset = VlmBinaryPresetConverterMini().CreateFromJsonString(toneMatchingData(convertibleFilter()), "{}", "{}");
    EXPECT_FALSE(preset.empty());
    EXPECT_EQ(LibCommon::sampleRate, 48000.0f);
}

TEST_F(MiniFilterCheckRate, RateIsSetUnderTheInstalledLock)
{
    // Declared before the check that is built with it, so that it outlives the check.
    std::recursive_mutex engine;
    const vlmhw::ScopedDspFilterCheck check(engine);
    std::promise<void> held;
    std::promise<void> release;
    // The lock is taken on another thread and the encoding runs on a third, because a recursive
    // mutex would let its own holder in again.
    std::thread holder([&] {
        const std::lock_guard<std::recursive_mutex> guard(engine);
        held.set_value();
        release.get_future().wait();
    });
    // Without this wait the encoding could take the lock first and finish.
    held.get_future().wait();
    auto encoding = std::async(std::launch::async, [] {
        return VlmBinaryPresetConverterMini().CreateFromJsonString(toneMatchingData(convertibleFilter()), "{}", "{}");
    });
    // Still unfinished after 200 ms means it waits for the lock. EXPECT rather than ASSERT lets a
    // failure go on to the release and join below; returning early would destroy a joinable thread
    // and end the program.
    EXPECT_EQ(encoding.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    release.set_value();
    holder.join();
    EXPECT_FALSE(encoding.get().empty());
}
// The device library runs whatever check the application installed, and
// encodes without one.
class MiniInstalledFilterCheck : public ::testing::Test
{
protected:
    // The check is process-wide and would otherwise stay for later tests.
    void TearDown() override { vlmhw::SetToneMatchingFilterCheck(nullptr); }

    static Json::Value sentFilter(const Bytes& preset)
    {
        return VlmBinaryPresetConverterMini().GetDataJson(preset)["sigPath"]["blocks"]["items"][0]["params"][0]["value"];
    }
};

TEST_F(MiniInstalledFilterCheck, WithoutACheckTheFilterIsSentAsGiven)
{
    const Bytes preset = VlmBinaryPresetConverterMini().CreateFromJsonString(toneMatchingData(convertibleFilter()), "{}", "{}");
    ASSERT_FALSE(preset.empty());
    const Json::Value filter = sentFilter(preset);
    // The impulse stays in the middle, beyond the 512 values sent.
    EXPECT_FLOAT_EQ(static_cast<float>(filter[0].asDouble()), 0.001f);
    double sent = 0.0;
    for (Json::ArrayIndex i = 0; i < 512; ++i)
        sent += std::fabs(filter[i].asDouble());
    // Only the leading 0.001 lies within the first 512 values, so the sum stays small.
    EXPECT_LT(sent, 0.01);
}

TEST_F(MiniInstalledFilterCheck, TheInstalledCheckDecidesWhatIsSent)
{
    int calls = 0;
    vlmhw::SetToneMatchingFilterCheck([&calls](vlmhw::ToneMatchingFilter& filter) {
        ++calls;
        filter.fill(0.5f);
        return true;
    });
    const Bytes preset = VlmBinaryPresetConverterMini().CreateFromJsonString(toneMatchingData(numberList(100, 0.25)), "{}", "{}");
    ASSERT_FALSE(preset.empty());
    EXPECT_EQ(calls, 1);
    const Json::Value filter = sentFilter(preset);
    EXPECT_EQ(filter[0].asDouble(), 0.5);
    EXPECT_EQ(filter[511].asDouble(), 0.5);

    // A check that declines leaves the filter as given, whatever it wrote.
    vlmhw::SetToneMatchingFilterCheck([](vlmhw::ToneMatchingFilter& filter) {
        filter.fill(0.5f);
        return false;
    });
    EXPECT_EQ(sentFilter(VlmBinaryPresetConverterMini().CreateFromJsonString(toneMatchingData(numberList(100, 0.25)), "{}", "{}"))[0].asDouble(), 0.25);
}

TEST_F(MiniInstalledFilterCheck, ACheckThatFailsGivesNoPreset)
{
    // The return type is spelled out because a body that only throws would be deduced as void. The
    // exception must not leave CreateFromJsonString, which answers with an empty preset instead.
    vlmhw::SetToneMatchingFilterCheck([](vlmhw::ToneMatchingFilter&) -> bool { throw std::runtime_error("no effect"); });
    EXPECT_TRUE(VlmBinaryPresetConverterMini().CreateFromJsonString(toneMatchingData(convertibleFilter()), "{}", "{}").empty());
}
} // namespace compressed_preset_converters_test
