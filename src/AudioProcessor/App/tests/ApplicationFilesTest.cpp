// Where the application keeps its settings, looks for the flag file and finds
// the probe program.
#include "App/ApplicationFiles.h"
#include "App/CommandLine.h"
#include "App/MivoPluginStandalone.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>

// The variable names a folder called "elsewhere", so both paths match only if the settings and the
// flag file follow XDG_CONFIG_HOME rather than a fixed folder. The settings file lies beside the
// MIVO_Amp2 folder, the flag file inside it.
TEST(ApplicationFiles, SettingsLieInTheCompanyFolderOfTheConfigurationFolder)
{
    ScopedTempHome home;
    home.set("XDG_CONFIG_HOME", home.path() / "elsewhere");
    const juce::File expected(juce::String((home.path() / "elsewhere/Velmora/MIVO_Amp2.settings").string()));
    const juce::PropertiesFile::Options options = vlm::app::settingsOptions();
    EXPECT_EQ(options.getDefaultFile(), expected);
    EXPECT_EQ(options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ(options.osxLibrarySubFolder, "Application Support");

    EXPECT_EQ(
        vlm::app::retinaFlagFile(),
        juce::File(juce::String((home.path() / "elsewhere/Velmora/MIVO_Amp2/.vlmmivoamp2_check_retina").string())));
}

// Checks the path from its end upwards: DensityProbe, in Resources, next to the running
// executable. Whether the file exists is not tested.
TEST(ApplicationFiles, TheProbeLiesInTheResourceFolder)
{
    const juce::File probe = vlm::app::densityProbeProgram();
    EXPECT_EQ(probe.getFileName(), "DensityProbe");
    EXPECT_EQ(probe.getParentDirectory().getFileName(), "Resources");
    EXPECT_EQ(probe.getParentDirectory().getParentDirectory(),
              juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory());
}

// The rejected words cover other letter case, a space on either side, a longer word, a leading
// dash and an extra argument, so neither trimming nor prefix matching would pass.
TEST(ApplicationFiles, OnlyTheExactWordConfigSetsConfigurationMode)
{
    EXPECT_TRUE(vlm::app::isConfigModeCommandLine("config"));
    for (const char* other : {"", "Config", "CONFIG", " config", "config ", "configure", "-config", "config x"})
        EXPECT_FALSE(vlm::app::isConfigModeCommandLine(other)) << "'" << other << "'";
}

TEST(ApplicationFiles, ApplicationNameAndVersion)
{
    // The application object registers itself as the one instance.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    // JUCE takes the process for a standalone application when createInstance is set, so it must
    // be set before this object is made. The function itself is not needed to build it.
    MivoPluginStandalone application;
    EXPECT_EQ(application.getApplicationName(), "MIVO AMP 2");
    EXPECT_EQ(application.getApplicationVersion(), "2.0.0");
    EXPECT_TRUE(application.moreThanOneInstanceAllowed());
    juce::JUCEApplicationBase::createInstance = nullptr;
}
