/*
 * Derives the host's file name and display name from its path, and names the plug-in format.
 */
#include "AudioProcessorManager/HostFacts.h"

namespace vlm::ampcommands
{
std::string hostVersionOfPath(const std::string& hostPath)
{
    // "/opt/host/Studio.bin" gives "Studio.bin"; a path ending in "/" gives an empty text.
    const std::size_t slash = hostPath.rfind('/');
    return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

std::string hostNameOfPath(const std::string& hostPath)
{
    // Decoded explicitly as UTF-8, because juce::String's plain char constructor expects ASCII.
    return juce::File(juce::String::fromUTF8(hostPath.c_str())).getFileNameWithoutExtension().toStdString();
}

std::string appFormatName(juce::AudioProcessor::WrapperType type)
{
    switch (type)
    {
    case juce::AudioProcessor::wrapperType_VST:
        return "VST";
    case juce::AudioProcessor::wrapperType_AudioUnit:
        return "Audio Unit";
    case juce::AudioProcessor::wrapperType_AAX:
        return "AAX";
    case juce::AudioProcessor::wrapperType_Standalone:
        return "Standalone";
    default:
        return "Undefined";
    }
}
} // namespace vlm::ampcommands
