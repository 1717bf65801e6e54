// The built Resources folder against the rules its readers rely on.
#include "Bundle/BundleWriter.h"
#include "Helper/MivoAmp2Helper.h"
#include "Lib/FxRegistry.h"
#include "Library/PresetList.h"
#include "ScopedTempHome.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/KnobStopAtLibrary.h"
#include "VlmModel/SigPathModel.h"
#include "Webview/NativeHelpers.h"
#include "utility/VlmBuildInfo.h"
#include "utility/VlmWaveFileErrorHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace bundle_content_test
{
namespace fs = std::filesystem;

const fs::path kResources = MIVO_RESOURCES_DIR;
const std::string kFactoryFolder = "F07AFD06-F511-11E7-8C3F-9A214CF0";
// This amp lies in the "Clean" folder and not in kFactoryFolder, which is why the tests count five
// amps in the category file but four in the folder scan.
const std::string kDefaultAmp = "5FD68088-39A3-4A76-A422-F3EA6D8ED68A";

// A file that is missing or cannot be opened reads as an empty string and raises no failure here,
// so callers must check for content themselves.
std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// EXPECT and not ASSERT, because ASSERT cannot leave a function that returns a value. After a
// failure the test goes on with whatever was parsed, and a missing file fails too, as empty text
// is no JSON document.
Json::Value parse(const fs::path& file)
{
    Json::Value value;
    std::istringstream in(readAll(file));
    Json::CharReaderBuilder builder;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(builder, in, &value, &errors)) << file << ": " << errors;
    return value;
}

// Width and height from a PNG header.
std::pair<int, int> pngSize(const fs::path& file)
{
    const std::string bytes = readAll(file);
    // The signature takes 8 bytes, the first chunk's length and type another 8, then width and
    // height 4 each, 24 in all. A shorter file gives 0 by 0, which matches no expected size.
    if (bytes.size() < 24)
        return {0, 0};
    // PNG numbers are stored with the high byte first: 00 00 01 2C is 1 * 256 + 44 = 300. The cast
    // keeps bytes above 127 from turning negative.
    auto word = [&bytes](size_t at) {
        int value = 0;
        for (size_t i = 0; i < 4; ++i)
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

// A fresh HOME whose bundle is the built Resources folder.
class BundleContent : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so an unbuilt folder gives
        // this one message and not a row of follow-on failures.
        ASSERT_TRUE(fs::exists(kResources / "HTML" / "res.id")) << "build mivo-amp2-resources first";
        // Points the bundle path at the built folder; this must be done before a test asks the
        // helper to copy from the bundle.
        home.set(kBundlePathVariable, kResources);
        DSPLib::initFactories();
    }

    MivoAmp2Helper helper = MivoAmp2HelperInstance();
    ScopedTempHome home;
};

TEST_F(BundleContent, EveryFactoryAmpIsCompleteLoadsWithRegisteredBlocksAndHasAFullSizeIcon)
{
    helper.setupBundleToDoc(false);
    // The list comes from the bundle while the checks below look at the copied packs, so an amp
    // that was listed but not copied is noticed.
    const Json::Value categories = parse(kResources / "HTML/FactoryDefaultAmps/cate.json");
    int amps = 0;
    for (const auto& category : categories)
        for (const auto& entry : category["amps"])
        {
            const std::string folder = category["category_path"].asString(), id = entry["id"].asString();
            ++amps;
            EXPECT_TRUE(helper.checkAvailablePreset(folder, id)) << id;
            const fs::path pack = helper.docGlobalPresetItem(folder, id);
            EXPECT_EQ(pngSize(pack / "icon.png"), std::make_pair(300, 248)) << id;

            Amp2Model amp;
            amp.init();
            // An ASSERT, since the lines below read the loaded model and mean nothing without it.
            ASSERT_NE(amp.loadWithPack(pack.string()), nullptr) << id;
            EXPECT_EQ(amp.getAmpId(), id);
            const int blocks = amp.sigPath()->blockCount();
            // Comparing with the item count in the file shows a block that was dropped or added
            // while loading.
            EXPECT_EQ(blocks, static_cast<int>(parse(pack / "data.json")["sigPath"]["blocks"]["items"].size()));
            for (int i = 0; i < blocks; ++i)
            {
                const std::string blockId = amp.sigPath()->nthBlock(i)->getStr("id");
                // The unique_ptr frees the effect made for the check; an id that cannot be created
                // fails here with the amp and the block named.
                EXPECT_TRUE(std::unique_ptr<IFxCommon>(DSPLib::CreateFx(blockId)) != nullptr) << id << " " << blockId;
            }
        }
    // Also guards the loops: with an empty category file they would run no checks and the test
    // would pass.
    EXPECT_EQ(amps, 5);
}

// Each factory amp's face, as the page names its knobs (from the block
// documents): a gain or drive, the tone stack's bass, middle and treble,
// the power amp's presence where it has one, a master, each knob on a block
// of the chain, and no name twice.
TEST_F(BundleContent, EveryFactoryAmpFaceShowsGainToneStackPresenceAndMasterWithDistinctNames)
{
    const fs::path root = kResources / "HTML/FactoryDefaultAmps";
    const fs::path blocks = kResources / "HTML/Config/blocks";
    // The visible controls' names of a block, by parameter index.
    auto controlNames = [&blocks](const std::string& blockId) {
        // Hidden controls are left out, so a face knob set on one finds no name and is reported
        // below.
        std::map<int, std::string> names;
        const Json::Value doc = parse(blocks / (blockId + ".json"));
        for (const auto& control : doc["data"]["controls"])
            if (!control["hidden"].asBool())
                names[control["pid"].asInt()] = control["name"].asString();
        return names;
    };
    int amps = 0;
    const Json::Value categories = parse(root / "cate.json");
    for (const auto& category : categories)
        for (const auto& entry : category["amps"])
        {
            const fs::path pack = root / category["category_path"].asString() / entry["id"].asString();
            const std::string amp = parse(pack / "meta.json")["displayName"].asString();
            ++amps;
            std::set<std::string> chain;
            std::string powerAmp;
            const Json::Value data = parse(pack / "data.json");
            for (const auto& block : data["sigPath"]["blocks"]["items"])
            {
                chain.insert(block["id"].asString());
                // Found by a part of the id, so that "mivo.poweramp" and "mivo.crunchpoweramp"
                // both count. With several in a chain the last one is taken.
                if (block["id"].asString().find("poweramp") != std::string::npos)
                    powerAmp = block["id"].asString();
            }
            ASSERT_TRUE(chain.count("mivo.tonestack")) << amp;
            ASSERT_FALSE(powerAmp.empty()) << amp;

            std::map<std::string, std::string> face; // knob name -> block id
            const Json::Value panel = parse(pack / "template.json");
            for (const auto& element : panel["elements"]["items"])
            {
                const std::string blockId = element["indexID"].asString();
                // The index is stored as text, and stoi throws on anything that does not start
                // with a number, which fails the test. An unknown or hidden parameter gives an
                // empty name through the map's operator[].
                const std::string name = controlNames(blockId)[std::stoi(element["paramID"].asString())];
                EXPECT_TRUE(chain.count(blockId)) << amp << ": " << blockId << " is not in the chain";
                EXPECT_FALSE(name.empty()) << amp << ": " << blockId << " " << element["paramID"];
                // The name alone is the key, so two knobs with the same name clash even when they
                // sit on different blocks.
                EXPECT_TRUE(face.emplace(name, blockId).second) << amp << ": two knobs named " << name;
            }
            // A missing knob makes operator[] add an empty block id, which differs from the
            // expected one and so fails as well.
            for (const char* tone : {"Bass", "Middle", "Treble"})
                EXPECT_EQ(face[tone], "mivo.tonestack") << amp << ": " << tone;
            // Presence is asked for only where the power amp has a visible control of that name;
            // the other amps pass without it.
            const auto powerAmpNames = controlNames(powerAmp);
            if (std::any_of(powerAmpNames.begin(), powerAmpNames.end(),
                            [](const auto& control) { return control.second == "Presence"; }))
            {
                EXPECT_EQ(face["Presence"], powerAmp) << amp;
            }
            EXPECT_EQ(face["Master"], powerAmp) << amp;
            // Uses count and not operator[], since the block that carries the gain is left open.
            EXPECT_TRUE(face.count("Gain") || face.count("Normal Gain") || face.count("Drive")) << amp;
        }
    EXPECT_EQ(amps, 5);
}

TEST_F(BundleContent, TheCategoryFileHoldsTheDefaultAmpInCleanAndACustomCategory)
{
    const Json::Value categories = parse(kResources / "HTML/FactoryDefaultAmps/cate.json");
    std::map<std::string, Json::Value> byName;
    for (const auto& category : categories)
        byName[category["category"].asString()] = category;
    // Checked before the lookups below, because operator[] would quietly add an empty category
    // under a missing name.
    ASSERT_TRUE(byName.count("custom"));
    ASSERT_TRUE(byName.count("Clean"));
    // The position matters as well as the presence: the default amp must be the first of its
    // category.
    EXPECT_EQ(byName["Clean"]["amps"][0]["id"].asString(), kDefaultAmp);
    helper.setupBundleToDoc(false);
    EXPECT_TRUE(helper.checkAvailablePreset("Clean", kDefaultAmp));

    // A new library built from the factory list lists every copied amp.
    PresetList list;
    // Comes after the copy above, as the list is expected to hold the amps now in the user's
    // folder.
    list.init();
    EXPECT_EQ(list.getAmpsList().size(), 5u);
    EXPECT_EQ(list.getC2CPath("custom"), "custom");
}

TEST_F(BundleContent, TheFactoryFolderScanListsTheFactoryAmps)
{
    helper.setupBundleToDoc(false);
    std::set<std::string> listed;
    for (const auto& entry : fs::directory_iterator(fs::path(helper.docGlobalPresets()) / kFactoryFolder))
    {
        const std::string id = helper.idOfMivoAmpInPack(entry.path().string());
        // Either marker file sets a pack apart from the factory amps; such packs and entries
        // without an id are not counted.
        const bool tagged = fs::exists(entry.path() / "com.velmora.mivoamp.user") ||
                            fs::exists(entry.path() / "com.velmora.mivoamp.download");
        if (!id.empty() && !tagged)
            listed.insert(id);
    }
    // The five amps of the category file less the default one, which the next line confirms is not
    // here.
    EXPECT_EQ(listed.size(), 4u);
    EXPECT_FALSE(listed.count(kDefaultAmp));
}

TEST_F(BundleContent, AFirstStartCopiesAmpsLocalPresetsAndTheImpulseResponseLibrary)
{
    helper.setupBundleToDoc(false);
    fs::create_directories(helper.docIRWavLibs());
    helper.setupFactoryIrFiles(false);
    EXPECT_TRUE(fs::exists(fs::path(helper.docGlobalPresets()) / "Clean" / kDefaultAmp / "data.json"));
    // An ASSERT, because is_empty throws when the folder does not exist.
    ASSERT_TRUE(fs::is_directory(fs::path(helper.docModulePresets()) / "mivo.IRLoader"));
    EXPECT_FALSE(fs::is_empty(fs::path(helper.docModulePresets()) / "mivo.IRLoader"));

    // The start-up selection: the first "Factory" entry, category 0, order 0.
    const fs::path library = helper.docIRWavLibs();
    const Json::Value categories = parse(library / "IrCategory.json")["IrFileCategory"];
    // The size is fixed before the entries are read by index; their order is part of the check,
    // with "Factory" at 0 and "Custom" at 1.
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0]["category_name"].asString(), "Factory");
    EXPECT_EQ(categories[0]["category_folder"].asString(), "factory");
    EXPECT_EQ(categories[1]["category_name"].asString(), "Custom");
    EXPECT_EQ(categories[1]["category_folder"].asString(), "custom");
    // writeIrLibrary numbers entries from 0 in list order and uses "ir_name" as the wave's file
    // name, so the first entry must have order 0 and lead to a file.
    const Json::Value first = parse(library / "factory" / "IRList.json")["IRFile"][0];
    EXPECT_EQ(first["display_order"].asInt(), 0);
    EXPECT_TRUE(fs::exists(library / "factory" / first["ir_name"].asString()));
    EXPECT_TRUE(fs::exists(library / "version.id"));
}

TEST_F(BundleContent, EveryConfigurationDocumentParses)
{
    int documents = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kResources / "HTML"))
        if (entry.path().extension() == ".json")
        {
            // The result is dropped on purpose: parse itself records a failure with the file's
            // name and the parser's message.
            parse(entry.path());
            ++documents;
        }
    EXPECT_GT(documents, 20);
}

TEST_F(BundleContent, KnobFilesCabinetListsAndPicturesAgree)
{
    const fs::path config = kResources / "HTML/Config";
    // The glassy power amp reads the glassy preamp's file.
    const Json::Value glassy = parse(config / "glassypreamp.json");
    EXPECT_EQ(glassy["data"]["blockId"].asString(), "mivo.glassypreamp");
    std::vector<float> expected;
    // Tells a missing control from one with no stops. Without it, both sides could be empty and
    // the comparison would pass with nothing checked.
    bool listed = false;
    for (const auto& control : glassy["data"]["controls"])
        if (control["pid"].asInt() == 3)
        {
            listed = true;
            for (const auto& stop : control["stopAt"])
                expected.push_back(stop.asFloat());
        }
    EXPECT_TRUE(listed);
    KnobStopAtLibrary knobs(config.string());
    EXPECT_EQ(knobs.stopAt("mivo.glassypoweramp", 3), expected);
    for (const auto& id : DSPLib::GetFxIds())
    {
        // An empty file name is accepted as a block without a knob file; a name that is given must
        // lead to a file in the bundle.
        const std::string file = KnobStopAtLibrary::fileNameForBlockId(id);
        EXPECT_TRUE(file.empty() || fs::exists(config / file)) << id;
    }

    // "CurrentCabImage": cabinet 0.003 picks choice 3.
    const Json::Value choices = parse(config / "cab.json")["data"]["controls"][0]["choices"];
    // Rounded and not cut off, because 0.003 has no exact binary form and a product just below 3
    // would become 2.
    const int type = static_cast<int>(std::lround(0.003 * 1000));
    ASSERT_GT(choices.size(), static_cast<unsigned>(type));
    // The page's choice list and the helper's table must name the same picture for cabinet 3, or
    // the two would show different cabinets.
    EXPECT_EQ(choices[type]["url"].asString(), helper.getCabIconData({2, 3}));
    EXPECT_TRUE(fs::exists(kResources / "HTML" / choices[type]["url"].asString()));

    const Json::Value loader = helper.getCabIrCategory("IRLoader");
    ASSERT_TRUE(loader.isArray());
    EXPECT_FALSE(loader.empty());

    // Every picture both cabinet tables name is in the bundle.
    for (int row = 0; row < 46; ++row)
        EXPECT_TRUE(fs::exists(kResources / "HTML" / helper.getCabIconData({2, row}))) << row;
    for (int row = 0; row < 31; ++row)
        EXPECT_TRUE(fs::exists(kResources / "HTML" / helper.getCabIconData({3, row}))) << row;
    const Json::Value irLoader = parse(config / "IRLoader.json");
    EXPECT_TRUE(fs::exists(kResources / "HTML" / irLoader["data"]["cabImage"].asString()));
}

TEST_F(BundleContent, EveryWavePassesTheImportCheck)
{
    // The factory waves are written at 48 kHz and 24 bits, and both values are in the lists given
    // here.
    VlmWaveFileErrorHandler check({44.1, 48.0, 88.2, 96.0}, {8, 16, 24, 32}, 50000, {});
    std::vector<fs::path> waves = {kResources / "HTML/Config/Wav/Default.wav"};
    for (const auto& entry : fs::directory_iterator(kResources / "HTML/FactoryDefaultIRLib/factory"))
        if (entry.path().extension() == ".wav")
            waves.push_back(entry.path());
    // The default wave is one of the five, so at least four must come from the factory folder; an
    // empty folder cannot pass.
    EXPECT_GE(waves.size(), 5u);
    for (const auto& wave : waves)
        EXPECT_TRUE(check.checkFile(juce::File(wave.string()))) << wave << ": " << check.getErrorMsg();
}

TEST_F(BundleContent, TheResourceIdIsTheBuildsAndTwoRunsGiveIdenticalTrees)
{
    // Searched for and not compared whole, so the file may hold more than the id, such as a line
    // end.
    EXPECT_NE(readAll(kResources / "HTML/res.id").find(VlmBuildInfo::htmlResId()), std::string::npos);

    // Keys are paths relative to the root, so trees in different places can be compared.
    // Directories are not recorded, and an empty one goes unnoticed.
    auto treeOf = [](const fs::path& root) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), root).string()] = readAll(entry.path());
        return files;
    };
    const fs::path first = home.path() / "first", second = home.path() / "second";
    // Both runs get the same arguments and a folder of their own, so a difference can come only
    // from the writer, for example from a random id or a time stamp.
    bundle::writeBundle(first, VlmBuildInfo::htmlResId(), MIVO_FONT_DIR, MIVO_BLOCK_DATA_DIR);
    bundle::writeBundle(second, VlmBuildInfo::htmlResId(), MIVO_FONT_DIR, MIVO_BLOCK_DATA_DIR);
    const auto a = treeOf(first), b = treeOf(second);
    EXPECT_EQ(a.size(), b.size());
    // EXPECT_TRUE on the comparison keeps a failure from printing the full contents of the files,
    // pictures and waves included.
    EXPECT_TRUE(a == b);
    // And the same as the build's own run, apart from the programs beside it.
    auto built = treeOf(kResources);
    // Erasing a key that is not there does nothing, so the test also works when these programs
    // have not been built.
    built.erase("DensityProbe");
    built.erase("PresetDecodeHelper");
    built.erase("mivo-web-host");
    built.erase("WebExtensions/libmivo-bridge-extension.so");
    // And the page, which the build installs over the content.
    std::erase_if(built, [](const auto& file) {
        // The two folders are matched by prefix, since the names of the files in them are not
        // fixed here.
        return file.first == "HTML/index.html" || file.first.starts_with("HTML/js/") || file.first.starts_with("HTML/css/");
    });
    // Works in both directions: a file missing from the built folder fails, and so does an extra
    // one, such as a leftover of an earlier build.
    EXPECT_TRUE(built == a);
}
} // namespace bundle_content_test
