/*
 * Combines build constants into text; the time and date are those of compiling this source, not of
 * linking the program.
 */
#include "utility/VlmBuildInfo.h"

#include "utility/BundleInfo.h"

#ifndef MIVO_BUILD_ID
#error "MIVO_BUILD_ID is set by the build"
#endif

std::string VlmBuildInfo::BuildInfo()
{
    return "Mivo Plugin version: " + pluginVersion() + ", Built at: " + __TIME__ + " " + __DATE__;
}

std::string VlmBuildInfo::pluginVersion()
{
    return getBundleVersion();
}

std::string VlmBuildInfo::htmlResId()
{
    return MIVO_BUILD_ID;
}
