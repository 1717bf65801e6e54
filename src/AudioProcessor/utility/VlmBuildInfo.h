#pragma once

#include <string>

// Facts fixed when the program is built.
class VlmBuildInfo
{
public:
    // "Mivo Plugin version: <version>, Built at: <hh:mm:ss> <Mmm dd yyyy>".
    static std::string BuildInfo();
    // The application's version alone.
    static std::string pluginVersion();
    // The build id: the 40 hex digits of the source revision the program was
    // built from (also written into the web resources' "res.id").
    static std::string htmlResId();
};
