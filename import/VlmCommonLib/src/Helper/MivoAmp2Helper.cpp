#include "Helper/MivoAmp2Helper.h"

#include "Helper/XdgFolders.h"

namespace {

std::string productFolderIn(const juce::File& base)
{
    return base.getChildFile(MivoAmp2Helper::COMPANY_NAME)
        .getChildFile(MivoAmp2Helper::PRODUCT_NAME)
        .getFullPathName()
        .toStdString();
}

std::string childOf(const std::string& folder, const char* name)
{
    return juce::File(folder).getChildFile(name).getFullPathName().toStdString();
}

} // namespace

std::string MivoAmp2Helper::docPath() const
{
    return productFolderIn(vlm::userDocumentsFolder());
}

std::string MivoAmp2Helper::appDataPath() const
{
    return productFolderIn(vlm::userApplicationDataFolder());
}

std::string MivoAmp2Helper::logFolderPath() const
{
    return productFolderIn(vlm::userApplicationDataFolder());
}

std::string MivoAmp2Helper::docGlobalPresets() const
{
    return childOf(docPath(), "GlobalPresets");
}

std::string MivoAmp2Helper::docModulePresets() const
{
    return childOf(docPath(), "ModulePresets");
}

std::string MivoAmp2Helper::docIRWavLibs() const
{
    return childOf(docPath(), "ImpulseResponseLib");
}

MivoAmp2Helper MivoAmp2HelperInstance()
{
    return {};
}
