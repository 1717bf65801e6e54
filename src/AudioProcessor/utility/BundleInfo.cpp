/*
 * Both answers are fixed when the program is compiled.
 */
#include "utility/BundleInfo.h"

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
