#include "Helper/MivoAmp2Helper.h"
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
    for (const char* value : { static_cast<const char*>(nullptr), "relative/config" })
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
