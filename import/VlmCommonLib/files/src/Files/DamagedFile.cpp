#include "Files/DamagedFile.h"

#include <juce_core/juce_core.h>

namespace vlm::files
{
std::string setAsideDamagedFile(const std::string& path)
{
    const juce::File file{juce::String::fromUTF8(path.c_str())};
    if (path.empty() || !file.existsAsFile())
        return {};
    const juce::String stamp = juce::Time::getCurrentTime().formatted("%Y%m%dT%H%M%S");
    const juce::File copy =
        file.getParentDirectory().getNonexistentChildFile(file.getFileName() + "." + stamp, ".bad", false);
    if (!file.moveFileTo(copy))
        return {};
    return copy.getFullPathName().toStdString();
}
} // namespace vlm::files
