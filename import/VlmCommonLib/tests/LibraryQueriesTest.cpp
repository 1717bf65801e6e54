/*
 * Runs MivoAmp2Helper's queries on amps, cabinets and impulse responses against files written into
 * the test's documents and bundle folders. makeAmp lays down one amp folder, which a test leaves
 * whole or damages to reach a given answer. Failures are judged by the fallback value and often by
 * the log line as well, so the captured log is emptied before such calls. The cabinet picture and
 * file-name tests are plain tables of inputs and results and write no files.
 */
#include "Helper/MivoAmp2Helper.h"
#include "ProductFolderFixture.h"
#include "mivoAmp/CabListOnUI.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

namespace fs = std::filesystem;

namespace
{
class LibraryQueries : public ProductFolderFixture
{
protected:
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    fs::path library() const { return home.path() / "Documents" / "Velmora" / "MIVO_Amp2" / "GlobalPresets"; }

    // Writes data, template, meta and icon under library/category/id and returns that folder. The
    // meta text goes in unchecked, so a caller can plant broken JSON.
    fs::path makeAmp(const std::string& category, const std::string& id, const std::string& meta)
    {
        const fs::path folder = library() / category / id;
        for (const char* name : {"data.json", "template.json"})
            write(folder / name, "{}");
        write(folder / "meta.json", meta);
        write(folder / "icon.png", "png");
        return folder;
    }
};
} // namespace

TEST_F(LibraryQueries, MetaReaders)
{
    const fs::path folder =
        makeAmp("Clean", "ID1", R"({"id": "ID1", "displayName": "Twin", "category": "Clean", "version": "2.0"})");
    EXPECT_EQ(helper.metaOfAmp("Clean", "ID1")["id"], "ID1");
    EXPECT_EQ(helper.idOfMivoAmpInPack(folder.string()), "ID1");
    EXPECT_EQ(helper.nameOfMivoAmp("Clean", "ID1"), "Twin");
    EXPECT_EQ(helper.categoryOfMivoAmp("Clean", "ID1"), "Clean");
    EXPECT_EQ(helper.versionOfMivoAmp("Clean", "ID1"), "2.0");
    // The two answers differ by file name alone: makeAmp wrote icon.png but no background.png.
    EXPECT_TRUE(helper.isMivoAmpWithId("Clean", "ID1", "icon.png"));
    EXPECT_FALSE(helper.isMivoAmpWithId("Clean", "ID1", "background.png"));

    // Valid JSON without members: the name falls back to empty and the version to "-1.0", the same
    // version that an amp without a folder gets below.
    makeAmp("Clean", "BARE", "{}");
    log.taken();
    EXPECT_EQ(helper.nameOfMivoAmp("Clean", "BARE"), "");
    EXPECT_TRUE(logged("displayName not member"));
    EXPECT_EQ(helper.versionOfMivoAmp("Clean", "BARE"), "-1.0");
    EXPECT_TRUE(logged("version not exist."));

    EXPECT_TRUE(helper.metaOfAmp("Clean", "NONE").isNull());
    EXPECT_TRUE(logged("path not exist."));
    EXPECT_EQ(helper.versionOfMivoAmp("Clean", "NONE"), "-1.0");
    // Broken JSON gives a null value just as a missing folder does, so the log line is what tells
    // the two apart.
    makeAmp("Clean", "BROKEN", "{ broken");
    EXPECT_TRUE(helper.metaOfAmp("Clean", "BROKEN").isNull());
    EXPECT_TRUE(logged("parse fail"));
}

TEST_F(LibraryQueries, CheckAvailablePreset)
{
    struct Case
    {
        const char* meta;
        const char* missing; // a file taken away
        const char* broken;  // a file that does not parse
        bool available;
        const char* logLine;
    };
    // The version acts as an upper limit: 1.5 and 2.0 pass, 2.1 does not, and an absent or
    // non-numeric version passes too. A data file that does not parse is reported with the same
    // text as a file that is missing.
    const Case cases[] = {
        {R"({"version": "2.0"})", nullptr, nullptr, true, nullptr},
        {R"({"id": "x"})", nullptr, nullptr, true, nullptr},
        {R"({"version": "1.5"})", nullptr, nullptr, true, nullptr},
        {R"({"version": "abc"})", nullptr, nullptr, true, nullptr},
        {R"({"version": "2.1"})", nullptr, nullptr, false, "version error"},
        {R"({"version": "2.0"})", "icon.png", nullptr, false, "file not exist"},
        {R"({"version": "2.0"})", "template.json", nullptr, false, "file not exist"},
        {R"({"version": "2.0"})", nullptr, "data.json", false, "file not exist"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // A new id per case keeps removed or broken files away from the next one. The increment
        // happens here, so a failure message showing 3 means the third case.
        const std::string id = "AMP" + std::to_string(n++);
        const fs::path folder = makeAmp("Clean", id, c.meta);
        if (c.missing != nullptr)
            fs::remove(folder / c.missing);
        if (c.broken != nullptr)
            write(folder / c.broken, "{ nope");
        log.taken();
        EXPECT_EQ(helper.checkAvailablePreset("Clean", id), c.available) << c.meta << " " << n;
        if (c.logLine != nullptr)
        {
            EXPECT_TRUE(logged(c.logLine)) << n;
        }
    }
    // AMP0 is complete from the first case, so the empty argument alone causes the refusal.
    EXPECT_FALSE(helper.checkAvailablePreset("", "AMP0"));
    EXPECT_FALSE(helper.checkAvailablePreset("Clean", ""));
}

TEST_F(LibraryQueries, CategoryPathSkipsEmptyCategoryFolders)
{
    // Amp A is listed three times: the entry with the empty path is passed over, and Crunch wins
    // because it comes before Late.
    write(library() / "cate.json", R"([
        {"category_path": "", "amps": [{"id": "A"}]},
        {"category_path": "Crunch", "amps": [{"id": "B"}, {"id": "A"}]},
        {"category_path": "Late", "amps": [{"id": "A"}]}
    ])");
    EXPECT_EQ(helper.categoryPath("A"), "Crunch");
    EXPECT_EQ(helper.categoryPath("B"), "Crunch");
    EXPECT_EQ(helper.categoryPath("C"), "");
    // Without the list the answer is empty, as it is for the unlisted C, but this time a line is
    // logged.
    fs::remove(library() / "cate.json");
    log.taken();
    EXPECT_EQ(helper.categoryPath("A"), "");
    EXPECT_TRUE(logged("read fail."));
}

TEST_F(LibraryQueries, CabinetPictures)
{
    struct Case
    {
        int blockType, value;
        const char* picture; // "" for none
    };
    // Types 2 and 3 are probed at the top of their ranges: 45 and 30 still have a picture, 46 and
    // 31 have none. The same value can mean different pictures under different types.
    const Case cases[] = {
        {2, 0, "Studio.png"},
        {2, 45, "BassSuperbEight.png"},
        {2, 46, ""},
        {2, -1, ""},
        {3, 0, "Studio.png"},
        {3, 1, "G12M-Greenback.png"},
        {3, 30, "A-Type.png"},
        {3, 31, ""},
        {1, 98, "SuperBassman.png"},
        {0, 99, "Acoustic1.png"},
        {1, 5, ""},
        {4, 1, ""},
    };
    for (const Case& c : cases)
    {
        const std::string picture = helper.getCabIconData({c.blockType, c.value});
        // Only the end of the path is compared. The size check must come first, because
        // subtracting a longer name from a shorter path would wrap the unsigned position.
        if (std::string(c.picture).empty())
            EXPECT_EQ(picture, "") << c.blockType << "/" << c.value;
        else
            EXPECT_TRUE(picture.size() >= std::string(c.picture).size()
                        && picture.compare(picture.size() - std::string(c.picture).size(), std::string::npos, c.picture)
                               == 0)
                << c.blockType << "/" << c.value << ": " << picture;
    }
    EXPECT_EQ(helper.getCabIconData({2, 3}), "images/SigPath/Cab/CabTypes/BlockControlPanel.cab.Match.png");
    EXPECT_EQ(helper.getCabIconData({3, 14}),
              "images/SigPath/Cab/CabTypes/Celestion/BlockControlPanel.Cab.Vintage30.png");
}

// Ties the pictures to the cabinet list of the amp models: every row must have one, and the first
// value past the list must have none. Extending the list therefore means adding a picture as well.
TEST_F(LibraryQueries, OneCabinetPicturePerCabinetOfTheAmpModels)
{
    for (int row = 0; row < kCabListCount; ++row)
        EXPECT_NE(helper.getCabIconData({2, row}), "") << row;
    EXPECT_EQ(helper.getCabIconData({2, kCabListCount}), "");
}

TEST_F(LibraryQueries, CabinetAndImpulseResponseCategories)
{
    write(bundle / "HTML" / "Config" / "cab2List.json", R"([
        {"type": "cab", "title": "Guitar", "subCategories": [{"subtitle": "1x12"}, {"subtitle": "4x12"}], "extra": 1},
        {"type": "IRLoader", "title": {"en": "IR"}},
        {"type": "cab", "title": "Bass", "subCategories": []},
        {"title": "no type"}
    ])");
    // loadCabIrList returns the entries unreduced, so a member such as "extra" is still there.
    EXPECT_EQ(helper.loadCabIrList()[0]["extra"], 1);
    const Json::Value cabs = helper.getCabIrCategory("cab");
    ASSERT_EQ(cabs.size(), 2u);
    EXPECT_EQ(cabs[0]["title"], "Guitar");
    // Each sub-category object is reduced to its subtitle, so {"subtitle": "4x12"} becomes the
    // plain string "4x12".
    EXPECT_EQ(cabs[0]["subCategories"][1], "4x12");
    EXPECT_EQ(cabs[1]["title"], "Bass");
    const Json::Value irs = helper.getCabIrCategory("IRLoader");
    ASSERT_EQ(irs.size(), 1u);
    EXPECT_EQ(irs[0]["title"]["en"], "IR");
    // The IRLoader entry has no sub-categories in the file, yet the result carries an empty array,
    // so a reader can loop over it without a check.
    EXPECT_TRUE(irs[0]["subCategories"].isArray());
    EXPECT_EQ(irs[0]["subCategories"].size(), 0u);

    // An unknown type gives an empty array, whereas an unreadable list gives null further down;
    // callers can tell the two apart.
    const Json::Value none = helper.getCabIrCategory("nothing");
    EXPECT_TRUE(none.isArray());
    EXPECT_EQ(none.size(), 0u);

    fs::remove(bundle / "HTML" / "Config" / "cab2List.json");
    log.taken();
    EXPECT_TRUE(helper.getCabIrCategory("cab").isNull());
    EXPECT_TRUE(logged("read data fail."));
}

TEST_F(LibraryQueries, AmpFolderList)
{
    EXPECT_EQ(helper.getAmpFolderList().size(), 0);
    makeAmp("Clean", "A", "{}");
    makeAmp("Clean", "B", "{}");
    makeAmp("Lead", "C", "{}");
    // A plain file beside the category folders must not count: two amps in Clean and one in Lead
    // make 3.
    write(library() / "cate.json", "[]");
    EXPECT_EQ(helper.getAmpFolderList().size(), 3);
}

TEST_F(LibraryQueries, LegalImpulseResponseFileNames)
{
    struct Case
    {
        std::string name;
        int maximum;
        std::string expected;
    };
    // Holds 26 letters; the added ".wav" brings the name to 30 characters.
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz";
    // The maximum covers stem and extension together: 24 less the 4 of ".wav" leaves 20 for the
    // stem. A name with no dot, or with its only dot in front, comes back unchanged even when too
    // long. If the extension alone exceeds the maximum, the stem is dropped and the extension kept
    // whole, here 18 characters against 10. In the last case 19 accented letters and the digit 1
    // make up the 20.
    const Case cases[] = {
        {thirty + ".wav", 24, "abcdefghijklmnopqrst.wav"},                        // 30 characters: 20 of the stem kept
        {"abcdefghijklmnopqrstuvwxyz1234", 24, "abcdefghijklmnopqrstuvwxyz1234"}, // no dot
        {".abcdefghijklmnopqrstuvwxyz123", 24, ".abcdefghijklmnopqrstuvwxyz123"}, // dot first
        {"short.wav", 24, "short.wav"},
        {"ab.verylongextension", 10, ".verylongextension"},               // extension alone too long
        {"ÄÖÜäöüßéèêëàáâãåçñõ12345.wav", 24, "ÄÖÜäöüßéèêëàáâãåçñõ1.wav"}, // counted in characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(helper.createLegalIrFileName(c.name, c.maximum), c.expected) << c.name;
}

TEST_F(LibraryQueries, LoadWavFileTakesTheFirstChannelAndPadsWithZeros)
{
    const fs::path path = home.path() / "ir.wav";
    {
        juce::AudioBuffer<float> frames(2, 100);
        for (int i = 0; i < 100; ++i)
        {
            frames.setSample(0, i, 0.5f * static_cast<float>(i % 7) / 7.0f);
            // The second channel is constant and negative, so reading or mixing it in would show
            // in the samples.
            frames.setSample(1, i, -0.75f);
        }
        juce::WavAudioFormat wav;
        // The writer takes over the stream and completes the file when it is destroyed, so this
        // inner scope must end before the file is loaded.
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::FileOutputStream(juce::File(path.string())), 48000.0, 2, 24, {}, 0));
        ASSERT_NE(writer, nullptr);
        writer->writeFromAudioSampleBuffer(frames, 0, 100);
    }
    // Filled with 9 so that untouched positions stand out: the zeros expected from index 100 to
    // 2047 must be written by the loader itself.
    std::vector<float> samples(2048, 9.0f);
    float rate = 0.0f;
    unsigned int bits = 0;
    ASSERT_TRUE(helper.loadWavFile(path.string(), rate, bits, samples.data()));
    EXPECT_EQ(rate, 48000.0f);
    EXPECT_EQ(bits, 24u);
    // 24-bit quantisation: one step is 2^-23.
    for (int i = 0; i < 100; ++i)
        EXPECT_NEAR(samples[static_cast<size_t>(i)], 0.5f * static_cast<float>(i % 7) / 7.0f, 1.0e-6f) << i;
    for (size_t i = 100; i < 2048; ++i)
        EXPECT_EQ(samples[i], 0.0f) << i;

    // One file exists but holds no wave data, the other does not exist; both must return false.
    write(home.path() / "text.wav", "not a wave file");
    EXPECT_FALSE(helper.loadWavFile((home.path() / "text.wav").string(), rate, bits, samples.data()));
    EXPECT_FALSE(helper.loadWavFile((home.path() / "none.wav").string(), rate, bits, samples.data()));
}
