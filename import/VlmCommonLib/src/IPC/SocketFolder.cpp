/*
 * Turns a pipe name into the path of its socket file. The parent is the runtime folder when it is
 * usable, else the cache folder; our own folder is made or checked inside it on each call, and the
 * legalised name is joined to it. A failure at any step gives nullopt, so no path outside that
 * folder is answered.
 */
#include "IPC/SocketFolder.h"

#include "Files/SafeNames.h"
#include "IPC/LocalSocket.h"
#include "IPC/PipeNames.h"
#include "Log/VlmLog.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace vlm::ipc
{
namespace
{
constexpr const char* kFolderName = "MIVO_Amp2";

std::string absoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    // A relative value counts as unset, since it would depend on the current directory.
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

bool isUsableRuntimeFolder(const std::string& path)
{
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

// Our folder inside `parent`: made 0700 when missing, then it must be a
// directory (not a link), owned by us, closed to group and others.
std::optional<std::string> ownFolderIn(const std::string& parent)
{
    const std::string folder = parent + "/" + kFolderName;
    // An existing entry passes here and is judged below like a new one.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        VLM_LOG(kVlmLogError, "command socket: cannot make the folder %s", folder.c_str());
        return std::nullopt;
    }
    struct stat info;
    // lstat makes a link fail the directory test. Mode 0750 leaves 050 under the mask and is
    // refused.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & 077) != 0)
    {
        VLM_LOG(kVlmLogError, "command socket: the folder %s is not ours alone", folder.c_str());
        return std::nullopt;
    }
    return folder;
}
} // namespace

std::optional<std::string> privateSocketFolder()
{
    const std::string runtime = absoluteVariable("XDG_RUNTIME_DIR");
    // Once the runtime folder is usable, a failure inside it is final; the cache is not tried.
    if (isUsableRuntimeFolder(runtime))
        return ownFolderIn(runtime);

    std::string cache = absoluteVariable("XDG_CACHE_HOME");
    if (cache.empty())
    {
        const std::string home = absoluteVariable("HOME");
        if (home.empty())
        {
            VLM_LOG(kVlmLogError, "command socket: no runtime, cache or home folder");
            return std::nullopt;
        }
        cache = home + "/.cache";
    }
    if (!juce::File(juce::String::fromUTF8(cache.c_str())).createDirectory())
    {
        VLM_LOG(kVlmLogError, "command socket: cannot make the folder %s", cache.c_str());
        return std::nullopt;
    }
    return ownFolderIn(cache);
}

std::optional<std::string> socketPathFor(const std::string& pipeName)
{
    // The bytes are checked before juce::String reads them as UTF-8.
    if (!vlm::files::isSafeFileName(pipeName) || !isValidUtf8(pipeName))
        return std::nullopt;
    const std::string legal =
        juce::File::createLegalFileName(juce::String::fromUTF8(pipeName.data(), static_cast<int>(pipeName.size())))
            .toStdString();
    // Making the name legal can remove characters, so the result is checked again.
    if (!vlm::files::isSafeFileName(legal))
        return std::nullopt;
    const std::optional<std::string> folder = privateSocketFolder();
    if (!folder)
        return std::nullopt;
    const std::string path = *folder + "/" + legal;
    // Under /run/user/1000 the folder and its slash take 25 bytes, which leaves 82 for the name.
    if (path.size() > kMaxSocketPathLength)
    {
        VLM_LOG(kVlmLogError, "command socket: the path for \"%s\" is too long", pipeName.c_str());
        return std::nullopt;
    }
    return path;
}
} // namespace vlm::ipc
