#include "Helper/MivoAmp2Helper.h"
#include "ProductFolderFixture.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
    std::ofstream(home.path() / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    EXPECT_EQ(helper.docPath(), (home.path() / "Papers" / "Velmora" / "MIVO_Amp2").string());
}

namespace
{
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
    EXPECT_EQ(helper.folderOfRemotePresetWarehouse(""), (docs() / "RemotePresetsWarehouse").string() + "/");
    const std::string cache = helper.cachePath();
    EXPECT_TRUE(cache.size() > 16 && cache.substr(cache.size() - 16) == "/MIVO_Amp2/Cache") << cache;
    EXPECT_FALSE(fs::exists(docs()));
}

TEST_F(MivoAmp2Folders, AmpPackFolderNeedsACategoryFolder)
{
    EXPECT_EQ(helper.docGlobalPresetItem("cat", "ID"), (docs() / "GlobalPresets" / "cat" / "ID").string());
    EXPECT_EQ(helper.docGlobalPresetItem("cat", ""), (docs() / "GlobalPresets" / "cat").string());
    log.taken();
    EXPECT_EQ(helper.docGlobalPresetItem("", "ID"), "");
    EXPECT_TRUE(logged("amp 2 category path is empty"));
    // What a caller gets when it joins a file name on anyway is refused by every writer.
    EXPECT_FALSE(ProductHelper::writeJsonToFile(
        Json::Value(1), ProductHelper::pathConcat(helper.docGlobalPresetItem("", "ID"), "data.json")));
}

TEST_F(MivoAmp2Folders, ReadsBinaryFiles)
{
    write(home.path() / "icon.png", std::string("\x89PNG\0", 5));
    std::vector<unsigned char> bytes = {7};
    EXPECT_TRUE(helper.readBinaryFile((home.path() / "icon.png").string(), bytes));
    EXPECT_EQ(bytes, (std::vector<unsigned char>{0x89, 'P', 'N', 'G', 0}));
    EXPECT_FALSE(helper.readBinaryFile((home.path() / "none.png").string(), bytes));
    EXPECT_EQ(bytes.size(), 5u);
}

TEST_F(MivoAmp2Folders, SetupBundleToDocCopiesAmpsAndLocalPresets)
{
    write(bundle / "HTML" / "FactoryDefaultAmps" / "Clean" / "AMP-1" / "data.json", "factory");
    write(bundle / "HTML" / "FactoryDefaultAmps" / "cate.json", "[]");
    write(bundle / "HTML" / "FactoryDefaultLocalPresets" / "mivo.eq" / "Flat.json", "factory");
    write(docs() / "GlobalPresets" / "Clean" / "MINE" / "data.json", "user");

    helper.setupBundleToDoc(false);
    EXPECT_FALSE(fs::exists(docs() / "GlobalPresets" / "Clean" / "AMP-1"));
    EXPECT_EQ(read(docs() / "ModulePresets" / "mivo.eq" / "Flat.json"), "factory");
    EXPECT_FALSE(fs::exists(docs() / "GlobalPresets" / "cate.json"));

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
    fs::create_directories(amps / "custom");
    write(bundle / "HTML" / "FactoryDefaultLocalPresets" / "mivo.preamp" / "Clean.json", "factory");
    const fs::path library = docs() / "GlobalPresets";
    write(library / "Clean" / "AMP-1" / "data.json", "edited");
    write(library / "Clean" / "AMP-1" / "extra.json", "left by an edit");
    write(library / "Clean" / "MINE" / "data.json", "user");
    write(library / "custom" / "MY-AMP" / "data.json", "user");
    write(library / "custom" / "MY-AMP" / "com.velmora.mivoamp.user", "");
    const fs::path presets = docs() / "ModulePresets" / "mivo.preamp";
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
    for (const fs::path& folder : {library / "Clean", library / "custom", presets})
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find(".restoring"), std::string::npos) << entry.path();

    write(library / "Clean" / "AMP-1" / "data.json", "deleted by the player");
    fs::remove_all(library / "Clean" / "AMP-1");
    helper.setupBundleToDoc(true);
    EXPECT_EQ(read(library / "Clean" / "AMP-1" / "data.json"), "factory") << "a deleted factory amp comes back";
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

    helper.setupFactoryIrFiles(false);
    EXPECT_EQ(read(docs() / "ImpulseResponseLib" / "Cabs" / "IRList.json"), "user");
    EXPECT_EQ(read(docs() / "ImpulseResponseLib" / "IrCategory.json"), "factory categories");
    EXPECT_EQ(read(docs() / "ImpulseResponseLib" / "version.id"), "2");
}
