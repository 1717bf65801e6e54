/*
 * Checks the folders and files of one product: where its paths point, how factory content is
 * copied from the bundle into the documents folder, and how a start clears what interrupted writes
 * left behind. Each test works in a temporary home, writes small files whose text tells who owns
 * them ("factory", "user", "edited"), runs one operation and reads the tree back. The copy tests
 * turn on one flag: without it existing folders stay as they are, with it factory items are
 * restored. The cleaning tests come in a pair, one for leftovers that must go and one for
 * look-alikes that must stay.
 */
#include "Files/StagedFolder.h"
#include "Helper/InterruptedWritesAtStart.h"
#include "Helper/MivoAmp2Helper.h"
#include "ProductFolderFixture.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

namespace fs = std::filesystem;

TEST(MivoAmp2Helper, NamesOfTheProduct)
{
    EXPECT_EQ(MivoAmp2Helper::COMPANY_NAME, "Velmora");
    EXPECT_EQ(MivoAmp2Helper::PRODUCT_NAME, "MIVO_Amp2");
    EXPECT_EQ(MivoAmp2Helper::RETINA_CHECK_FILE_NAME, ".vlmmivoamp2_check_retina");
    EXPECT_EQ(MivoAmp2Helper::LOG_FILE_NAME, "mivoamp2_standalone_enc.log");
}

TEST(MivoAmp2Helper, ApplicationDataAndLogsLiveInTheXdgConfigHome)
{
    ScopedTempHome home;
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    const std::string expected = (home.path() / "config" / "Velmora" / "MIVO_Amp2").string();
    EXPECT_EQ(helper.appDataPath(), expected);
    EXPECT_EQ(helper.logFolderPath(), expected);
    EXPECT_FALSE(fs::exists(expected)); // nothing is created

    // Unset, or not an absolute path: the default under the home folder.
    for (const char* value : {static_cast<const char*>(nullptr), "relative/config"})
    {
        // The helper was made before this change and still gives the new path, so it works the
        // folder out on each call instead of keeping it.
        home.set("XDG_CONFIG_HOME", value != nullptr ? std::optional<fs::path>(value) : std::nullopt);
        EXPECT_EQ(helper.appDataPath(), (home.path() / ".config" / "Velmora" / "MIVO_Amp2").string());
    }
}

TEST(MivoAmp2Helper, DocumentFoldersFollowTheUsersDocumentsFolder)
{
    ScopedTempHome home;
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    const fs::path docs = home.path() / "Documents" / "Velmora" / "MIVO_Amp2";
    EXPECT_EQ(helper.docPath(), docs.string());
    EXPECT_EQ(helper.docGlobalPresets(), (docs / "GlobalPresets").string());
    EXPECT_EQ(helper.docModulePresets(), (docs / "ModulePresets").string());
    EXPECT_EQ(helper.docIRWavLibs(), (docs / "ImpulseResponseLib").string());

    // The XDG user-dirs file may move the documents folder.
    fs::create_directories(home.path() / ".config");
    fs::create_directories(home.path() / "Papers");
    // $HOME is written out literally, so whoever reads this file has to put the temporary home in
    // its place. The same helper object then answers with the moved folder.
    std::ofstream(home.path() / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    EXPECT_EQ(helper.docPath(), (home.path() / "Papers" / "Velmora" / "MIVO_Amp2").string());
}

namespace
{
// The block-preset folders the program makes, as the processor says.
bool isBlockFolder(const std::string& name)
{
    // Passed to the start's cleaning as its test for preset folders. A folder it turns down, such
    // as "mine" below, is left unentered. The reset test's mivo.preamp is not listed, as that test
    // does not run the cleaning.
    return name == "mivo.eq" || name == "mivo.delay";
}

// Adds the helper under test to the shared fixture. docs() builds the expected root from the
// temporary home and not from the helper, so a wrong root in the helper cannot hide by appearing
// on both sides of a comparison.
class MivoAmp2Folders : public ProductFolderFixture
{
protected:
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    fs::path docs() const { return home.path() / "Documents" / "Velmora" / "MIVO_Amp2"; }
};
} // namespace

TEST_F(MivoAmp2Folders, ProductFoldersAndFiles)
{
    EXPECT_EQ(MivoAmp2Helper::USER_SETTING_FILE_NAME, ".vlmmivoamp2_user_setting");
    EXPECT_EQ(helper.docPath_Amp1(), (home.path() / "Documents" / "Mivo").string());
    EXPECT_EQ(helper.docBackupPath(), "");
    EXPECT_EQ(helper.docFactoryIRWavLibs(), (docs() / "ImpulseResponseLib" / "Factory").string());
    EXPECT_EQ(helper.bundleFactoryDefaultAmps(), (bundle / "HTML" / "FactoryDefaultAmps").string());
    EXPECT_EQ(helper.bundleFactoryDefaultLocalPresets(), (bundle / "HTML" / "FactoryDefaultLocalPresets").string());
    EXPECT_EQ(helper.bundleIRWavLibs(), (bundle / "HTML" / "FactoryDefaultIRLib").string());
    EXPECT_EQ(helper.jsonDocModulePreset("mivo.eq", "Bright"),
              (docs() / "ModulePresets" / "mivo.eq" / "Bright.json").string());
    EXPECT_EQ(helper.userSettingFilePath(), (docs() / ".vlmmivoamp2_user_setting").string());
    EXPECT_EQ(helper.idDefaultAmp(), "5FD68088-39A3-4A76-A422-F3EA6D8ED68A");
    EXPECT_EQ(helper.folderOfRemotePresetWarehouse("T3"), (docs() / "RemotePresetsWarehouse" / "T3").string());
    // An empty id still gets its separator, so the result ends in a slash. docGlobalPresetItem
    // differs: with an empty id it returns the category folder without one.
    EXPECT_EQ(helper.folderOfRemotePresetWarehouse(""), (docs() / "RemotePresetsWarehouse").string() + "/");
    const std::string cache = helper.cachePath();
    // The expected ending is 16 characters long. The length is tested first because size() - 16 is
    // unsigned: for a shorter string it would wrap to a huge start and substr would throw.
    EXPECT_TRUE(cache.size() > 16 && cache.substr(cache.size() - 16) == "/MIVO_Amp2/Cache") << cache;
    // Asking for all these paths has created nothing.
    EXPECT_FALSE(fs::exists(docs()));
}

TEST_F(MivoAmp2Folders, AmpPackFolderNeedsACategoryFolder)
{
    EXPECT_EQ(helper.docGlobalPresetItem("cat", "ID"), (docs() / "GlobalPresets" / "cat" / "ID").string());
    EXPECT_EQ(helper.docGlobalPresetItem("cat", ""), (docs() / "GlobalPresets" / "cat").string());
    // Empties the log, so the message found below must come from the next call.
    log.taken();
    // An empty category gives an empty path. Skipping the empty part instead would give
    // GlobalPresets/ID, an amp sitting where a category belongs.
    EXPECT_EQ(helper.docGlobalPresetItem("", "ID"), "");
    EXPECT_TRUE(logged("amp 2 category path is empty"));
    // What a caller gets when it joins a file name on anyway is refused by every writer.
    EXPECT_FALSE(ProductHelper::writeJsonToFile(
        Json::Value(1), ProductHelper::pathConcat(helper.docGlobalPresetItem("", "ID"), "data.json")));
}

TEST_F(MivoAmp2Folders, ReadsBinaryFiles)
{
    // The length is given because the data ends in a zero byte; built from the bare literal, the
    // string would stop after 4 bytes.
    write(home.path() / "icon.png", std::string("\x89PNG\0", 5));
    // Starts with one byte in it, to show that a successful read replaces the contents and does
    // not append to them.
    std::vector<unsigned char> bytes = {7};
    EXPECT_TRUE(helper.readBinaryFile((home.path() / "icon.png").string(), bytes));
    EXPECT_EQ(bytes, (std::vector<unsigned char>{0x89, 'P', 'N', 'G', 0}));
    EXPECT_FALSE(helper.readBinaryFile((home.path() / "none.png").string(), bytes));
    // The failed read has left the five bytes of the read before it.
    EXPECT_EQ(bytes.size(), 5u);
}

TEST_F(MivoAmp2Folders, SetupBundleToDocCopiesAmpsAndLocalPresets)
{
    write(bundle / "HTML" / "FactoryDefaultAmps" / "Clean" / "AMP-1" / "data.json", "factory");
    write(bundle / "HTML" / "FactoryDefaultAmps" / "cate.json", "[]");
    write(bundle / "HTML" / "FactoryDefaultLocalPresets" / "mivo.eq" / "Flat.json", "factory");
    // The user's amp makes the category folder Clean exist before the first call, and that is what
    // decides the case without the flag.
    write(docs() / "GlobalPresets" / "Clean" / "MINE" / "data.json", "user");

    helper.setupBundleToDoc(false);
    // Clean is already there, so it is skipped as a whole and AMP-1 is not merged in. The preset
    // folder mivo.eq is missing and is copied. cate.json lies beside the category folders, not in
    // one, and stays behind.
    EXPECT_FALSE(fs::exists(docs() / "GlobalPresets" / "Clean" / "AMP-1"));
    EXPECT_EQ(read(docs() / "ModulePresets" / "mivo.eq" / "Flat.json"), "factory");
    EXPECT_FALSE(fs::exists(docs() / "GlobalPresets" / "cate.json"));

    // With the flag the existing category is entered, so AMP-1 now arrives beside MINE.
    helper.setupBundleToDoc(true);
    EXPECT_EQ(read(docs() / "GlobalPresets" / "Clean" / "AMP-1" / "data.json"), "factory");
}

// A reset puts each factory item back over the player's edits of it and
// keeps every item of the player's own, also in folders the factory content
// has too (the empty "custom" category, a block's presets).
TEST_F(MivoAmp2Folders, SetupBundleToDocWithTheFlagRestoresFactoryItemsAndKeepsThePlayers)
{
    const fs::path amps = bundle / "HTML" / "FactoryDefaultAmps";
    write(amps / "Clean" / "AMP-1" / "data.json", "factory");
    write(amps / "Clean" / "AMP-1" / "icon.png", "factory icon");
    // An empty factory folder with the same name as one that holds the player's amp. Replacing
    // whole categories would put this empty folder over MY-AMP, so the restore has to work item by
    // item.
    fs::create_directories(amps / "custom");
    write(bundle / "HTML" / "FactoryDefaultLocalPresets" / "mivo.preamp" / "Clean.json", "factory");
    const fs::path library = docs() / "GlobalPresets";
    write(library / "Clean" / "AMP-1" / "data.json", "edited");
    // A file the factory amp does not have. Copying file by file over the amp would leave it
    // there; it goes because the amp folder is replaced as one item.
    write(library / "Clean" / "AMP-1" / "extra.json", "left by an edit");
    write(library / "Clean" / "MINE" / "data.json", "user");
    write(library / "custom" / "MY-AMP" / "data.json", "user");
    write(library / "custom" / "MY-AMP" / "com.velmora.mivoamp.user", "");
    const fs::path presets = docs() / "ModulePresets" / "mivo.preamp";
    // In a preset folder the item is a single file: Clean.json has a factory counterpart and is
    // put back, My Preamp.json has none and stays.
    write(presets / "Clean.json", "edited");
    write(presets / "My Preamp.json", "user");

    helper.setupBundleToDoc(true);

    EXPECT_EQ(read(library / "Clean" / "AMP-1" / "data.json"), "factory");
    EXPECT_EQ(read(library / "Clean" / "AMP-1" / "icon.png"), "factory icon");
    EXPECT_FALSE(fs::exists(library / "Clean" / "AMP-1" / "extra.json")) << "the factory amp is whole again";
    EXPECT_EQ(read(library / "Clean" / "MINE" / "data.json"), "user");
    EXPECT_EQ(read(library / "custom" / "MY-AMP" / "data.json"), "user");
    EXPECT_TRUE(fs::exists(library / "custom" / "MY-AMP" / "com.velmora.mivoamp.user"));
    EXPECT_EQ(read(presets / "Clean.json"), "factory");
    EXPECT_EQ(read(presets / "My Preamp.json"), "user");
    // Restoring works through temporary names beside the items, and after a completed reset none
    // of them may be left in any folder it touched.
    for (const fs::path& folder : {library / "Clean", library / "custom", presets})
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find(".restoring"), std::string::npos) << entry.path();

    write(library / "Clean" / "AMP-1" / "data.json", "deleted by the player");
    // Now there is no old item to set aside, so the restore must also work when its target is
    // missing.
    fs::remove_all(library / "Clean" / "AMP-1");
    helper.setupBundleToDoc(true);
    EXPECT_EQ(read(library / "Clean" / "AMP-1" / "data.json"), "factory") << "a deleted factory amp comes back";
}

namespace
{
// Lists one level, hidden names included, and throws if the folder is missing. Comparing the exact
// set catches a leftover as well as a lost entry; a set is used because directory order is not
// defined.
std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The hook receives nothing but the step it is at, so the step to stop at reaches it through this
// variable. Set it before the hook is installed.
vlm::files::CommitStep stopStep = vlm::files::CommitStep::staged;
// Returning true breaks the commit off at that point, which stands in for a process killed there.
bool stopAtChosenStep(vlm::files::CommitStep step)
{
    return step == stopStep;
}
} // namespace

// A reset killed after any of its steps leaves each amp the player's or the
// factory's, whole once the next start has cleared what the kill left.
TEST_F(MivoAmp2Folders, AResetStoppedAfterEachStepLeavesEachItemOldOrNew)
{
    using vlm::files::CommitStep;
    const fs::path amps = bundle / "HTML" / "FactoryDefaultAmps";
    write(amps / "Clean" / "AMP-1" / "data.json", "factory");
    write(amps / "Clean" / "AMP-1" / "meta.json", "factory meta");
    write(bundle / "HTML" / "FactoryDefaultLocalPresets" / "mivo.eq" / "Flat.json", "factory");
    const fs::path amp = docs() / "GlobalPresets" / "Clean" / "AMP-1";
    // What each stop leaves: after staged, the old amp is still in place and the new copy lies
    // beside it; after oldSetAside, the amp's own name is free and the start has to bring the old
    // one back; after newInPlace, the new amp stands and the old one is only waiting to be
    // deleted. So the first two end as edited and the last as factory. data and meta are checked
    // together to catch an amp mixed from both.
    const struct
    {
        CommitStep step;
        const char* data;
        const char* meta;
    } cases[] = {{CommitStep::staged, "edited", "edited meta"},
                 {CommitStep::oldSetAside, "edited", "edited meta"},
                 {CommitStep::newInPlace, "factory", "factory meta"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.step));
        // Each case starts from the edited amp again, since the case before may have left the
        // factory's.
        write(amp / "data.json", "edited");
        write(amp / "meta.json", "edited meta");
        stopStep = c.step;
        vlm::files::setCommitStopForTests(&stopAtChosenStep);
        helper.setupBundleToDoc(true);
        // The hook is not tied to this fixture, so it has to be taken out here or it would act on
        // later commits too.
        vlm::files::setCommitStopForTests(nullptr);

        EXPECT_GT(vlm::clearInterruptedWritesAtStart(isBlockFolder), 0); // the next start
        EXPECT_EQ(read(amp / "data.json"), c.data);
        EXPECT_EQ(read(amp / "meta.json"), c.meta);
        EXPECT_EQ(namesIn(amp.parent_path()), std::set<std::string>{"AMP-1"});
        EXPECT_EQ(namesIn(docs() / "ModulePresets" / "mivo.eq"), std::set<std::string>{"Flat.json"});
        // A second start finds nothing, so one pass clears everything the stop left.
        EXPECT_EQ(vlm::clearInterruptedWritesAtStart(isBlockFolder), 0);
    }
}

// What killed writers leave, in each folder the program writes, by the names
// its writers give them; the player's own files stay.
TEST_F(MivoAmp2Folders, AStartClearsInterruptedWritesInEveryFolderItWrites)
{
    const fs::path company = home.path() / "config" / "Velmora";
    const fs::path appData = company / "MIVO_Amp2";
    const fs::path clean = docs() / "GlobalPresets" / "Clean";
    const fs::path eq = docs() / "ModulePresets" / "mivo.eq";
    const fs::path irs = docs() / "ImpulseResponseLib" / "Cabs";
    // An id in UUID form. A new amp's save has no finished folder beside it yet, so its leftover
    // is known by the id within its name.
    const std::string newAmp = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
    // Makes AMP-1 and AMP-2 factory items, which the two interrupted restores below refer to.
    write(bundle / "HTML" / "FactoryDefaultAmps" / "Clean" / "AMP-1" / "data.json", "factory");
    write(bundle / "HTML" / "FactoryDefaultAmps" / "Clean" / "AMP-2" / "data.json", "factory");
    // Names Cabs as a category folder. In the next test the impulse response folder "mine" is in
    // no such list and is not entered.
    write(docs() / "ImpulseResponseLib" / "IrCategory.json", R"([{"category_folder": "Cabs"}])");
    // An older build's restore killed before its delete, and one after it.
    write(clean / "AMP-1" / "data.json", "edited");
    // AMP-1 still exists, so this half-made copy is deleted. AMP-2 on the next line has no folder
    // of its own left, so its copy is moved into place under the plain name.
    write(clean / ".AMP-1.restoring" / "data.json", "half");
    write(clean / ".AMP-2.restoring2" / "data.json", "factory");
    // A new amp's save killed while staging; an atomic write in an amp.
    write(docs() / "GlobalPresets" / "custom" / ("." + newAmp + ".saving-Ab12Cd") / "data.json", "half");
    write(clean / "AMP-1" / ".meta.json.tmp-Q1w2E3", "x");
    write(docs() / "GlobalPresets" / ".cate.json.tmp-Aa11Bb", "x");
    write(eq / ".Flat.json.tmp-AbC123", "x");
    write(eq / "Mine.json", "user");
    write(docs() / ".settings.json.tmp-q1W2e3", "x");
    // Temporary names are a dot, the file's name, .tmp- and six characters. This file's own name
    // begins with a dot, hence two.
    write(docs() / "..vlmmivoamp2_user_setting.tmp-Zz9Yy8", "x");
    write(docs() / "settings.json", "{}");
    write(docs() / "snap" / ".3.json.tmp-Xx0Yy1", "x");
    // T3 holds this index file; the folder "mine" beside it in the next test has none and is left
    // alone.
    write(docs() / "RemotePresetsWarehouse" / "T3" / "warehouse.json", "[]");
    write(docs() / "RemotePresetsWarehouse" / "T3" / newAmp / "0" / ".data.json.tmp-Kk2Ll3", "x");
    write(docs() / "RemotePresetDump" / newAmp / ".header.json.tmp-Mm4Nn5", "x");
    write(irs / ".import.tmp", "x");
    write(irs / ".import2.tmp", "x");
    write(irs / ".IRList.json.tmp-Pp6Qq7", "x");
    write(irs / "room.wav", "user");
    write(irs / "room_temp1a2b.wav", "user"); // only a log has JUCE temporaries
    write(appData / "mivoamp2_standalone_enc_temp8f3e21a0.log", "x");
    write(appData / ".rejected-state-20260101-120000.json.tmp-Rr8Ss9", "x");
    write(appData / "mivoamp2_standalone_enc.log", "log");
    write(company / ".MIVO_Amp2.settings.tmp-a1b2c3", "x");
    write(company / "MIVO_Amp2.settings", "<PROPERTIES/>");
    // The maker's other programs share the company folder: what they write
    // there is theirs, whatever its name.
    const std::set<std::string> theirs = {".Other.settings.tmp-a1b2c3", "Other_temp1a2b3c4d.log", ".import.tmp",
                                          ".Shared.saving-Ab12Cd", ".Shared.old-Ab12Cd", ".Shared.restoring",
                                          ".MIVO_Amp2.old-Ab12Cd"};
    // Names with saving, .old- or restoring stand for folders and get a file inside; the other
    // three are plain files. Even the last folder, which carries this program's own folder name,
    // must stay.
    for (const std::string& name : theirs)
        write(name.find("saving") != std::string::npos || name.find(".old-") != std::string::npos
                      || name.find("restoring") != std::string::npos
                  ? company / name / "data"
                  : company / name,
              "x");

    // The 17 are five in the amp library, one preset, two at the top of the documents folder, one
    // snapshot, two remote, three impulse response, two in the application data and one settings
    // file. The restored AMP-2 counts as one of them.
    EXPECT_EQ(vlm::clearInterruptedWritesAtStart(isBlockFolder), 17);
    EXPECT_EQ(namesIn(clean), (std::set<std::string>{"AMP-1", "AMP-2"}));
    EXPECT_EQ(read(clean / "AMP-1" / "data.json"), "edited");
    EXPECT_EQ(namesIn(clean / "AMP-1"), std::set<std::string>{"data.json"});
    EXPECT_EQ(read(clean / "AMP-2" / "data.json"), "factory");
    // The leftover goes but the folder that held it stays, empty.
    EXPECT_EQ(namesIn(docs() / "GlobalPresets" / "custom"), std::set<std::string>{});
    EXPECT_EQ(namesIn(eq), std::set<std::string>{"Mine.json"});
    EXPECT_EQ(namesIn(irs), (std::set<std::string>{"room.wav", "room_temp1a2b.wav"}));
    EXPECT_EQ(namesIn(docs() / "snap"), std::set<std::string>{});
    EXPECT_EQ(namesIn(docs() / "RemotePresetsWarehouse" / "T3" / newAmp / "0"), std::set<std::string>{});
    EXPECT_EQ(namesIn(docs() / "RemotePresetDump" / newAmp), std::set<std::string>{});
    EXPECT_EQ(namesIn(appData), std::set<std::string>{"mivoamp2_standalone_enc.log"});
    // The company folder keeps the seven foreign names, plus this program's data folder and
    // settings file: nine in all.
    std::set<std::string> kept = theirs;
    kept.insert({"MIVO_Amp2", "MIVO_Amp2.settings"});
    EXPECT_EQ(namesIn(company), kept);
    EXPECT_EQ(namesIn(docs()), (std::set<std::string>{"GlobalPresets", "ImpulseResponseLib", "ModulePresets",
                                                      "RemotePresetDump", "RemotePresetsWarehouse", "settings.json",
                                                      "snap"}));
}

// A folder the player made, anywhere in the documents folder, is never
// entered, and the player's own names in the program's folders stay, whatever
// they look like.
TEST_F(MivoAmp2Folders, AStartLeavesThePlayersOwnFoldersAndNamesAlone)
{
    write(bundle / "HTML" / "FactoryDefaultAmps" / "Clean" / "AMP-1" / "data.json", "factory");
    write(bundle / "HTML" / "FactoryDefaultIRLib" / "custom" / "IRList.json", "[]");
    write(docs() / "GlobalPresets" / "Clean" / "AMP-1" / "data.json", "factory");
    write(docs() / "GlobalPresets" / "Songs" / "data.json", "the player's"); // so ".Songs.old-*" is a set-aside look-alike
    write(docs() / "Songs" / "data.json", "the player's");
    // These names have the shape of real leftovers, so the cleaning cannot go by shape alone: it
    // must also know the folder and the name the leftover belongs to.
    const std::vector<std::string> files = {"practice_temp2024.log", "session_tempfeed.log", ".import.tmp",
                                            ".notes.txt.tmp-abc123", ".data.json.tmp-abc123"};
    const std::vector<std::string> folders = {".Songs.saving-qwerty", ".Songs.old-ABCDEF", ".Setlist.restoring",
                                              ".Gone.old-GGGGGG", ".AMP-1.saving-qwerty"};
    // One folder of the player's at each level where the program has folders of its own, so that
    // entering one too many shows up wherever it happens.
    const std::vector<fs::path> places = {docs() / "mine",
                                          docs() / "GlobalPresets" / "mine",
                                          docs() / "GlobalPresets" / "Clean" / "mine",
                                          docs() / "GlobalPresets" / "Clean" / "AMP-1" / "mine",
                                          docs() / "ModulePresets" / "mine",
                                          docs() / "ModulePresets" / "mivo.eq" / "mine",
                                          docs() / "ImpulseResponseLib" / "mine",
                                          docs() / "ImpulseResponseLib" / "custom" / "mine",
                                          docs() / "snap" / "mine",
                                          docs() / "RemotePresetsWarehouse" / "mine",
                                          docs() / "RemotePresetDump" / "mine"};
    std::map<std::string, std::set<std::string>> before;
    // Songs and AMP-1 are added so that .Songs.old-ABCDEF and .AMP-1.saving-qwerty have the plain
    // folder they seem to belong to right beside them.
    const auto fill = [&](const fs::path& place) {
        for (const std::string& name : files)
            write(place / name, "the player's");
        for (const std::string& name : folders)
            write(place / name / "song.txt", "the player's");
        write(place / "Songs" / "data.json", "the player's");
        write(place / "AMP-1" / "data.json", "the player's");
    };
    for (const fs::path& place : places)
        fill(place);
    // The player's names beside the program's own entries.
    for (const fs::path& place : {docs(), docs() / "GlobalPresets", docs() / "GlobalPresets" / "Clean",
                                  docs() / "ImpulseResponseLib" / "custom"})
        for (const std::string name : {"practice_temp2024.log", "session_tempfeed.log", "room_tempbeef.log",
                                        ".notes.txt.tmp-abc123", ".Songs.saving-qwerty", ".Setlist.restoring"})
            write(name.front() == '.' && name.find(".tmp-") == std::string::npos ? place / name / "song.txt"
                                                                                  : place / name,
                  "the player's");
    // A set-aside look-alike with no Gone folder beside it; the next line is the opposite case,
    // with Songs present.
    write(docs() / ".Gone.old-GGGGGG" / "song.txt", "the player's");
    write(docs() / "GlobalPresets" / ".Songs.old-ABCDEF" / "song.txt", "the player's");
    // Taken after the last write and before the cleaning. Each folder maps to the set of names in
    // it, so a move shows as well as a deletion.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(docs()))
        before[entry.path().parent_path().string()].insert(entry.path().filename().string());

    EXPECT_EQ(vlm::clearInterruptedWritesAtStart(isBlockFolder), 0);
    std::map<std::string, std::set<std::string>> after;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(docs()))
        after[entry.path().parent_path().string()].insert(entry.path().filename().string());
    EXPECT_EQ(after, before);
    // The maps compare names, so one file's contents are checked as well.
    EXPECT_EQ(read(docs() / "mine" / ".Songs.old-ABCDEF" / "song.txt"), "the player's");
}

TEST_F(MivoAmp2Folders, SetupFactoryIrFilesAlwaysReplacesTheTwoTopFiles)
{
    const fs::path factory = bundle / "HTML" / "FactoryDefaultIRLib";
    write(factory / "Cabs" / "IRList.json", "factory");
    write(factory / "IrCategory.json", "factory categories");
    write(factory / "version.id", "2");
    write(docs() / "ImpulseResponseLib" / "Cabs" / "IRList.json", "user");
    write(docs() / "ImpulseResponseLib" / "IrCategory.json", "user categories");
    write(docs() / "ImpulseResponseLib" / "version.id", "1");

    // Even without the flag both top files are replaced: the version goes from 1 to 2 while the
    // user's list in Cabs stays.
    helper.setupFactoryIrFiles(false);
    EXPECT_EQ(read(docs() / "ImpulseResponseLib" / "Cabs" / "IRList.json"), "user");
    EXPECT_EQ(read(docs() / "ImpulseResponseLib" / "IrCategory.json"), "factory categories");
    EXPECT_EQ(read(docs() / "ImpulseResponseLib" / "version.id"), "2");
}
