#include "Files/DamagedFile.h"

#include "Files/WholeFile.h"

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

// A file a crash zeroed before anything was written holds nothing to keep.
// A text reader would stop at the first zero byte, so a file that starts
// with one but holds the settings after it would count as empty too.
bool holdsSomething(const std::string& path)
{
    if (isSpecialFile(path))
        return true;
    std::string bytes;
    return readWholeFile(path, bytes) && bytes.find_first_not_of('\0') != std::string::npos;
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
    if (path.empty() || !holdsSomething(path))
        return {};
    const std::string copy = setAsideDamagedFile(path);
    if (copy.empty())
        return {};
    keepDocumentNotice(what + " could not be read and were reset to their defaults; the file as it was is kept as "
                       + copy + ".");
    return copy;
}

void keepDocumentNotice(const std::string& notice)
{
    const std::lock_guard<std::mutex> scope(noticeLock);
    pendingNotices().push_back(notice);
}

std::vector<std::string> takeDocumentResetNotices()
{
    const std::lock_guard<std::mutex> scope(noticeLock);
    std::vector<std::string> taken;
    taken.swap(pendingNotices());
    return taken;
}
} // namespace vlm::files
