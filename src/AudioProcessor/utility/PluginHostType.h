#pragma once

#include <string>

// Which application hosts the audio processor, found from the running
// executable's path. The standalone program matches no host: code 0.
class PluginHostType
{
public:
    // The full path of the running executable (/proc/self/exe).
    static std::string getHostPath();

    // The host code of the running executable.
    static int getHostType();

    // The host code for an executable path: the first row of the host table
    // whose text is found in the path or in its last component; 0 when none.
    static int hostTypeForPath(const std::string& path);
};
