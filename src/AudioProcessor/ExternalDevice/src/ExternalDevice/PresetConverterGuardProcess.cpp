/*
 * Decodes a downloaded preset in a separate helper program, so a crash or hang there stays out of
 * this process. The bytes go over in a temporary file, and the helper's output is parsed back into
 * the three documents. A file that can't be written, a run that fails or an unusable answer all
 * end in the base class's Failed, with its dump file and default preset. Without an executable
 * helper the base class does the whole job in-thread.
 */
#include "ExternalDevice/PresetConverterGuardProcess.h"

#include "ExternalDevice/ChildProcessRun.h"
#include "Files/DocumentText.h"
#include "Log/VlmLog.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
// The preset bytes in a private temporary file for the helper; removed when
// this goes.
class PresetFile
{
public:
    explicit PresetFile(const std::vector<unsigned char>& bytes)
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "mivo-preset-XXXXXX").string();
        // Replaces the X's in pattern with a unique name and creates the file, which is why
        // pattern must be writable.
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            return;
        size_t written = 0;
        // write may take fewer bytes than asked, so the loop carries on from where the last call
        // stopped.
        while (written < bytes.size())
        {
            const ssize_t got = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (got <= 0)
                break;
            written += static_cast<size_t>(got);
        }
        ::close(fd);
        // Set even after an incomplete write, so the destructor still removes the partial file.
        path = pattern;
        complete = written == bytes.size();
    }
    ~PresetFile()
    {
        // An empty path means no file was created.
        if (!path.empty())
            std::remove(path.c_str());
    }
    // A copy would remove the file while the other object still names it.
    PresetFile(const PresetFile&) = delete;
    PresetFile& operator=(const PresetFile&) = delete;

    bool ready() const { return complete; }
    const std::string& name() const { return path; }

private:
    std::string path;
    bool complete = false;
};

// The helper's answer: an object with the three documents, or null.
Json::Value parseDocuments(const std::string& text)
{
    Json::Value parsed;
    if (!parseDocumentText(text, parsed) || !parsed.isObject())
        return Json::Value();
    // One absent member rejects the whole answer, so the caller never gets a partial document.
    for (const char* member : {"data", "meta", "template"})
        if (!parsed.isMember(member))
            return Json::Value();
    // Copies the three members alone; anything else the helper printed in the object is dropped.
    Json::Value document(Json::objectValue);
    for (const char* member : {"data", "meta", "template"})
        document[member] = parsed[member];
    return document;
}
} // namespace

PresetConverterGuardProcess::PresetConverterGuardProcess(std::string dumpFolder, Json::Value header,
                                                         std::string helperProgram, std::chrono::milliseconds timeout)
    : PresetConverterGuard(std::move(dumpFolder), std::move(header)), helperProgram(std::move(helperProgram)),
      timeout(timeout)
{
}

Json::Value PresetConverterGuardProcess::GetPreset(vlmhw::DeviceModel& model,
                                                   const vlmhw::VlmBinaryPresetConverter& converter, std::size_t type,
                                                   std::size_t modelIndex) const
{
    // Tested on each call and before the download, because the base method downloads the preset
    // itself; a later test would fetch it twice.
    if (helperProgram.empty() || ::access(helperProgram.c_str(), X_OK) != 0)
    {
        VLM_LOG(kVlmLogError, "PresetConverterGuardProcess, no decoding helper at \"%s\", decoding in-thread",
                helperProgram.c_str());
        return PresetConverterGuard::GetPreset(model, converter, type, modelIndex);
    }
    const std::vector<unsigned char> bytes = model.DownloadPreset(static_cast<int>(modelIndex), static_cast<int>(type));
    if (bytes.empty())
        return Json::Value();

    // Must outlive the helper's run: the file is removed when this goes out of scope at return.
    const PresetFile file(bytes);
    if (!file.ready())
    {
        VLM_LOG(kVlmLogError, "PresetConverterGuardProcess, the preset could not be handed to the helper");
        return Failed(type, modelIndex, bytes);
    }
    // The helper gets two arguments, the device type as decimal text and the path of the preset
    // file.
    const ChildProcessRun run =
        RunChildProcess(helperProgram, {std::to_string(model.GetDeviceType()), file.name()}, timeout);
    // The order picks the message: a run past its time-out is logged as that, whatever its exit
    // status.
    if (!run.started)
        VLM_LOG(kVlmLogError, "work could not start.");
    else if (run.timedOut)
        VLM_LOG(kVlmLogError, "work timeout.");
    else if (!run.exitedOk)
        VLM_LOG(kVlmLogError, "work crash.");
    else
    {
        Json::Value document = parseDocuments(run.output);
        if (!document.isNull())
            return document;
        VLM_LOG(kVlmLogError, "work gave no documents.");
    }
    // Reached after each of the four logged outcomes; bytes is still held here for the dump.
    return Failed(type, modelIndex, bytes);
}
