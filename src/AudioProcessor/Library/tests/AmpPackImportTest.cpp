#include "AmpLibraryServiceFixture.h"

#include "Files/SafeNames.h"
#include "Library/AmpPackLines.h"
#include "VlmModel/Amp2Model.h"

#include <gtest/gtest.h>

namespace amp_pack_import_test
{
namespace fs = std::filesystem;

const std::string kStart = "----VLMPACKVLMPACKSTART----";
const std::string kEnd = "----VLMPACKVLMPACKEND----";

class AmpPackImportTest : public AmpLibraryServiceFixture
{
protected:
    fs::path packFile() const { return home.path() / "import.vlmpack"; }

    static std::string base64(const std::string& text)
    {
        return amp2_base64_encode(reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<unsigned int>(text.size()));
    }

    // One amp record as a pack line.
    static std::string record(const std::string& ampId, bool pictures = true)
    {
        Json::Value amp(Json::objectValue);
        amp["ampId"] = ampId;
        amp["ampData"] = chainOf({});
        amp["ampPanel"]["templateId"] = "t1";
        amp["ampMeta"]["id"] = ampId;
        amp["ampMeta"]["displayName"] = "Packed";
        amp["ampMeta"]["version"] = "2.0";
        if (pictures)
        {
            amp["ampIcon"] = base64("icon");
            amp["ampBg"] = base64("background");
        }
        return base64(amp.toStyledString());
    }

    static std::string group(const std::string& ampId) { return kStart + "\n" + record(ampId) + "\n" + kEnd + "\n"; }

    fs::path customFolder(const std::string& id) const { return library() / "Custom" / id; }

    std::vector<std::string> customIds() { return manager.getPresetList().ampsOfCategory("custom"); }

    bool import(const std::string& text)
    {
        write(packFile(), text);
        return manager.importPack(packFile().string());
    }
};

TEST_F(AmpPackImportTest, EveryGroupBecomesATaggedCustomAmp)
{
    ASSERT_TRUE(import(group(kAmpA) + group(kAmpB)));
    EXPECT_EQ(customIds(), (std::vector<std::string>{kAmpA, kAmpB}));
    for (const char* id : {kAmpA, kAmpB})
    {
        const fs::path folder = customFolder(id);
        EXPECT_TRUE(fs::exists(folder / Amp2Model::kCustomTag)) << id;
        EXPECT_EQ(readJson(folder / "meta.json")["displayName"], "Packed");
        EXPECT_EQ(readJson(folder / "template.json")["templateId"], "t1");
        EXPECT_TRUE(readJson(folder / "data.json")["sigPath"].isObject());
        EXPECT_EQ(read(folder / "icon.png"), "icon");
        EXPECT_EQ(read(folder / "background.png"), "background");
    }
    ASSERT_NE(manager.loadAmpWithId(kAmpB), nullptr) << "an imported amp loads";
    EXPECT_EQ(amp().getStr("ampCategory"), "custom");
}

TEST_F(AmpPackImportTest, LineEndingsAndPicturesAsTheRecordGivesThem)
{
    const std::string crlf = kStart + "\r\n" + record(kAmpA, false) + "\r\n" + kEnd + "\r\n";
    ASSERT_TRUE(import(crlf));
    EXPECT_EQ(entriesBelow(customFolder(kAmpA)).size(), 4u) << "three documents and the tag";

    const std::string emptyIcon = [&] {
        Json::Value amp(Json::objectValue);
        amp["ampId"] = kAmpB;
        amp["ampIcon"] = "";
        return kStart + "\r" + base64(amp.toStyledString()) + "\r" + kEnd;
    }();
    ASSERT_TRUE(import(emptyIcon));
    EXPECT_EQ(read(customFolder(kAmpB) / "icon.png"), "");
}

// An id the library has in use would hide one amp behind the other: the
// pack's amp comes in under a new id, and the library's stays as it was.
TEST_F(AmpPackImportTest, AnAmpWhoseIdIsTakenComesInUnderANewId)
{
    const std::string factory = "FFFFFFFF-1111-2222-3333-444444444444";
    const std::string free = "EEEEEEEE-1111-2222-3333-444444444444";
    addAmp("custom", "Custom", kAmpA, "Mine", chainOf({}));
    addAmp("Clean", "Clean", kAmpB, "Other", chainOf({}));
    write(bundle / "HTML" / "FactoryDefaultAmps" / "Clean" / factory / "meta.json", "{}");
    addAmp("Clean", "Clean", factory, "Shipped", chainOf({}));
    const std::vector<std::string> mine = entriesBelow(library() / "Custom" / kAmpA);
    const std::string mineMeta = read(library() / "Custom" / kAmpA / "meta.json");

    std::vector<PresetManager::ImportedAmp> imported;
    write(packFile(), group(kAmpA) + group(kAmpB) + group(factory) + group(free));
    ASSERT_TRUE(manager.importPack(packFile().string(), &imported));

    EXPECT_EQ(entriesBelow(library() / "Custom" / kAmpA), mine);
    EXPECT_EQ(read(library() / "Custom" / kAmpA / "meta.json"), mineMeta);
    EXPECT_EQ(manager.getPresetList().ampsOfCategory("Clean"), (std::vector<std::string>{kAmpB, factory}));
    const std::vector<std::string> custom = customIds();
    ASSERT_EQ(custom.size(), 5u) << "the player's amp and the four of the pack";
    EXPECT_EQ(custom[0], kAmpA);
    EXPECT_EQ(custom[4], free) << "a free id is kept";
    for (std::size_t i = 1; i < 4; ++i)
    {
        EXPECT_TRUE(vlm::files::isUpperCaseUuid(custom[i])) << custom[i];
        for (const std::string& taken : {std::string(kAmpA), std::string(kAmpB), factory})
            EXPECT_NE(custom[i], taken);
        EXPECT_EQ(readJson(customFolder(custom[i]) / "meta.json")["id"], custom[i]) << "loads under its folder's id";
        ASSERT_NE(manager.loadAmpWithId(custom[i]), nullptr);
        EXPECT_EQ(amp().getStr("ampName"), "Packed");
    }
    ASSERT_EQ(imported.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(imported[i].id, custom[i + 1]);
        EXPECT_EQ(imported[i].name, "Packed");
        EXPECT_EQ(imported[i].newId, i < 3) << i;
    }
}

TEST_F(AmpPackImportTest, BrokenFilesAnswerFalseAndKeepEarlierAmps)
{
    struct Case
    {
        std::string name;
        std::string text;
        bool result;
        std::vector<std::string> imported;
        std::string logLine;
    };
    const Case cases[] = {
        {"only the start marker", kStart + "\n", true, {}, ""},
        {"empty file", "", false, {}, "Not a valid pack: "},
        {"wrong first line", "hello\n" + group(kAmpA), false, {}, "Not a valid pack: hello"},
        {"broken second group", group(kAmpA) + kStart + "\n" + "!!!!\n" + kEnd + "\n", false, {kAmpA},
         "broken pack json data 3"},
        {"missing start of second group", group(kAmpA) + "x\n" + record(kAmpB) + "\n" + kEnd + "\n", false, {kAmpA},
         "Not a valid preset start: x 3"},
        {"bad end marker", kStart + "\n" + record(kAmpA) + "\nEND\n", false, {}, "Not a valid preset end: END 0"},
        {"id outside the library", kStart + "\n" + record("../../x") + "\n" + kEnd, false, {}, "broken pack json data 0"},
        {"id no UUID", kStart + "\n" + record("Custom") + "\n" + kEnd, false, {}, "broken pack json data 0"},
        {"trailing partial group", group(kAmpA) + kStart + "\n" + record(kAmpB), true, {kAmpA}, ""},
    };
    for (const Case& c : cases)
    {
        fs::remove_all(library() / "Custom");
        for (const std::string& id : customIds())
            manager.getPresetList().deleteAmpFromList(id);
        log.taken();
        EXPECT_EQ(import(c.text), c.result) << c.name;
        EXPECT_EQ(customIds(), c.imported) << c.name;
        std::vector<std::string> folders;
        if (fs::exists(library() / "Custom"))
            for (const auto& entry : fs::directory_iterator(library() / "Custom"))
                folders.push_back(entry.path().filename().string());
        EXPECT_EQ(folders, c.imported) << c.name << ": no orphan folder";
        if (!c.logLine.empty())
        {
            EXPECT_TRUE(logged(c.logLine)) << c.name;
        }
    }
    EXPECT_FALSE(fs::exists(home.path() / "x"));
}

TEST_F(AmpPackImportTest, AMissingFileOrCustomCategoryWritesNothing)
{
    log.taken();
    EXPECT_FALSE(manager.importPack((home.path() / "none.vlmpack").string()));
    EXPECT_TRUE(logged("Amp pack file not exist"));

    writeCategoryFile({{"Clean", "Clean", {}}});
    write(packFile(), group(kAmpA));
    const std::vector<std::string> before = entriesBelow(library());
    PresetManager fresh;
    fresh.getPresetList().init();
    EXPECT_FALSE(fresh.importPack(packFile().string()));
    EXPECT_EQ(entriesBelow(library()), before);
}

TEST(AmpPackLines, SplitsAtEveryLineEnding)
{
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a", ""}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"\n\n", {"", "", ""}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(vlm::library::splitPackLines(text), lines) << text;
}
} // namespace amp_pack_import_test
