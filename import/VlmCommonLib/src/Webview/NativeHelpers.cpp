/*
 * Answers path, key-code and call-stack questions through JUCE and the process environment. The
 * resource folder comes from an environment variable or the executable's location, while the
 * product bundle folders are found by probing fixed candidates under the compile-time install
 * prefix. The only state kept here is a constant key table, built on first use.
 */
#include "Webview/NativeHelpers.h"

#include "Log/VlmLog.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <map>

#ifndef MIVO_INSTALL_PREFIX
#define MIVO_INSTALL_PREFIX "/usr/local"
#endif

namespace
{
// Page key code to the virtual key code of the space bar, the one key the
// page forwards.
const std::map<int, int>& keyTable()
{
    static const std::map<int, int> table = {{32, 49}};
    return table;
}

// Candidates start with a slash because they are appended straight to the prefix. The first that
// is a directory wins, so list order is priority.
std::string firstExistingFolder(std::initializer_list<const char*> candidates)
{
    for (const char* candidate : candidates)
    {
        const juce::File folder(juce::String(MIVO_INSTALL_PREFIX) + candidate);
        if (folder.isDirectory())
            return folder.getFullPathName().toStdString();
    }
    return {};
}
} // namespace

std::string getBundlePath()
{
    // A relative override falls through to the folder beside the executable, as juce::File needs
    // an absolute path.
    if (const char* overridden = std::getenv(kBundlePathVariable))
        if (juce::File::isAbsolutePath(juce::String::fromUTF8(overridden)))
            return juce::File(juce::String::fromUTF8(overridden)).getFullPathName().toStdString();
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile)
        .getSiblingFile("Resources")
        .getFullPathName()
        .toStdString();
}

std::string getSystemTemp()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getFullPathName().toStdString();
}

std::string getMivoAmpBundlePath()
{
    return firstExistingFolder({"/lib/MIVO AMP/Resources", "/lib/vst3/MIVO.vst3/Contents/Resources"});
}

std::string getMivoAmp2BundlePath()
{
    return firstExistingFolder({"/lib/MIVO AMP 2/Resources", "/lib/vst3/MIVO AMP 2.vst3/Contents/Resources"});
}

int virtualKeycodeFromJS(int pageKeycode)
{
    const auto found = keyTable().find(pageKeycode);
    return found == keyTable().end() ? 0 : found->second;
}

void dumpCallStack()
{
    // trimEnd drops the final newline, which would otherwise give a blank last entry.
    const juce::StringArray entries = juce::StringArray::fromLines(juce::SystemStats::getStackBacktrace().trimEnd());
    if (entries.size() < 2)
        return;
    constexpr int kLastEntry = 9;
    for (int i = 1; i <= kLastEntry && i < entries.size(); ++i)
        VLM_LOG(kVlmLogLog, "caller: %s", entries[i].toRawUTF8());
}
