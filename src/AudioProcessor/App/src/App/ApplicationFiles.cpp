#include "App/ApplicationFiles.h"

#include "Helper/MivoAmp2Helper.h"
#include "Helper/XdgFolders.h"
#include "Webview/NativeHelpers.h"

namespace vlm::app
{
juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = juce::String(MivoAmp2Helper::PRODUCT_NAME);
    // JUCE puts a relative folder into the home folder on Linux; an absolute
    // one is taken as it is, which keeps the file in the configuration folder.
    options.folderName =
        vlm::userApplicationDataFolder().getChildFile(juce::String(MivoAmp2Helper::COMPANY_NAME)).getFullPathName();
    options.filenameSuffix = juce::String(MivoAmp2Helper::SETTINGS_FILE_SUFFIX);
    options.osxLibrarySubFolder = "Application Support";
    return options;
}

juce::File retinaFlagFile()
{
    return juce::File(juce::String(MivoAmp2HelperInstance().appDataPath()))
        .getChildFile(juce::String(MivoAmp2Helper::RETINA_CHECK_FILE_NAME));
}

juce::File densityProbeProgram()
{
    return juce::File(juce::String(getBundlePath())).getChildFile("DensityProbe");
}
} // namespace vlm::app
