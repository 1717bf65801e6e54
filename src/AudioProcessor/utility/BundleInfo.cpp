#include "utility/BundleInfo.h"

#include <juce_core/juce_core.h>

#ifndef MIVO_BUNDLE_VERSION
#error "MIVO_BUNDLE_VERSION is set by the build"
#endif

std::string getBundleVersion()
{
    return MIVO_BUNDLE_VERSION;
}

bool is64BitsArch()
{
    return true;
}

std::string getBundleResourcesPath()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile)
        .getSiblingFile("Resources")
        .getFullPathName()
        .toStdString();
}
