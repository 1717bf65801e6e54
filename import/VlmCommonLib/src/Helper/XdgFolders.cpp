/*
 * Finds the user's application-data and documents folders through JUCE, with an environment
 * variable taking precedence for the first.
 */
#include "Helper/XdgFolders.h"

#include <cstdlib>

namespace vlm
{

juce::File userApplicationDataFolder()
{
    if (const char* configHome = std::getenv("XDG_CONFIG_HOME"))
    {
        const juce::String path = juce::String::fromUTF8(configHome);
        // A relative value falls through to JUCE's location.
        if (juce::File::isAbsolutePath(path))
            return juce::File(path);
    }
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
}

juce::File userDocumentsFolder()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
}

} // namespace vlm
