/*
 * Checks the preset helper and the converter's vector overloads with a fake converter that answers
 * with sizes instead of encoding. EchoConverter keeps the three texts it last received, so a test
 * can see both what the helper passed on and what it returned. The folder test writes its files
 * below a temporary home.
 */
#include "BinaryPresetHelper.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
// Records the texts it is given and answers with their sizes.
class EchoConverter : public vlmhw::VlmBinaryPresetConverter
{
public:
    // Mutable because the overridden method is const; each call replaces the three texts of the
    // last one.
    mutable std::vector<std::string> seen;

    std::vector<unsigned char> CreateFromJsonString(const std::string& data, const std::string& meta,
                                                    const std::string& templateText) const override
    {
        seen = {data, meta, templateText};
        // One byte per size, so the answer is exact only for texts up to 255 characters.
        return {static_cast<unsigned char>(data.size()), static_cast<unsigned char>(meta.size()),
                static_cast<unsigned char>(templateText.size())};
    }
    // Overriding this name hides the base's overload for a whole vector; the using declarations
    // below bring it back.
    Json::Value GetDataJson(const unsigned char*, size_t offset, size_t size) const override
    {
        return answer(offset, size);
    }
    Json::Value GetMetaJson(const unsigned char*, size_t offset, size_t size) const override
    {
        return answer(offset, size);
    }
    Json::Value GetTemplateJson(const unsigned char*, size_t offset, size_t size) const override
    {
        return answer(offset, size);
    }
    using VlmBinaryPresetConverter::GetDataJson;
    using VlmBinaryPresetConverter::GetMetaJson;
    using VlmBinaryPresetConverter::GetTemplateJson;

private:
    static Json::Value answer(size_t offset, size_t size)
    {
        // An empty preset gives a null value, which the overload test looks for.
        if (size == 0)
            return {};
        Json::Value value;
        value["offset"] = static_cast<Json::UInt64>(offset);
        value["size"] = static_cast<Json::UInt64>(size);
        return value;
    }
};
} // namespace

TEST(BinaryPresetHelper, ChecksumAndCopies)
{
    const vlmhw::BinaryPresetHelper helper;
    // 0xFF + 0x02 is 0x101, of which the low byte 0x01 stays; an XOR would give 0xFD.
    EXPECT_EQ(helper.ComputeBinChecksum({0xFF, 0x02}), 0x01);
    EXPECT_EQ(helper.ComputeBinChecksum({}), 0);
    const unsigned char bytes[] = {1, 2, 3};
    EXPECT_TRUE(helper.CreateFromBinary(bytes, 0).empty());
    EXPECT_EQ(helper.CreateFromBinary(bytes, 3), (std::vector<unsigned char>{1, 2, 3}));
}

TEST(BinaryPresetHelper, FolderFilesMissingReadAsEmptyTexts)
{
    ScopedTempHome home;
    const std::filesystem::path folder = home.path() / "amp";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "data.json") << "{\"a\":1}";
    // No meta.json is written, so the helper must pass an empty text in its place: the sizes are
    // 7, 0 and 2.
    std::ofstream(folder / "template.json") << "{}";

    EchoConverter converter;
    const auto preset = vlmhw::BinaryPresetHelper().CreateFromFolder(converter, folder.string());
    EXPECT_EQ(converter.seen, (std::vector<std::string>{"{\"a\":1}", "", "{}"}));
    EXPECT_EQ(preset, (std::vector<unsigned char>{7, 0, 2}));

    vlmhw::BinaryPresetHelper().CreateFromJsonFile(converter, "d", "m", "t");
    EXPECT_EQ(converter.seen, (std::vector<std::string>{"d", "m", "t"}));
}

TEST(BinaryPresetConverter, VectorOverloadsPassTheWholePreset)
{
    EchoConverter converter;
    EXPECT_TRUE(converter.GetDataJson(std::vector<unsigned char>{}).isNull());
    EXPECT_TRUE(converter.GetMetaJson(std::vector<unsigned char>{}).isNull());
    EXPECT_TRUE(converter.GetTemplateJson(std::vector<unsigned char>{}).isNull());
    const Json::Value whole = converter.GetMetaJson(std::vector<unsigned char>(5));
    EXPECT_EQ(whole["offset"].asUInt64(), 0u);
    EXPECT_EQ(whole["size"].asUInt64(), 5u);
}
