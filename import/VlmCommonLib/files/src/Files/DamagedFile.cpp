#include "Files/DamagedFile.h"

#include <juce_core/juce_core.h>

#include <mutex>

namespace vlm::files
{
namespace
{
std::mutex noticeLock;
std::vector<std::string>& pendingNotices()
{
    static std::vector<std::string> notices;
    return notices;
}
} // namespace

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

std::string resetDamagedDocument(const std::string& path, const std::string& what)
{
    const juce::File file{juce::String::fromUTF8(path.c_str())};
    if (path.empty() || file.loadFileAsString().trim().isEmpty())
        return {};
    const std::string copy = setAsideDamagedFile(path);
    if (copy.empty())
        return {};
    const std::lock_guard<std::mutex> scope(noticeLock);
    pendingNotices().push_back(
        what + " could not be read and were reset to their defaults; the file as it was is kept as " + copy + ".");
    return copy;
}

std::vector<std::string> takeDocumentResetNotices()
{
    const std::lock_guard<std::mutex> scope(noticeLock);
    std::vector<std::string> taken;
    taken.swap(pendingNotices());
    return taken;
}
} // namespace vlm::files
