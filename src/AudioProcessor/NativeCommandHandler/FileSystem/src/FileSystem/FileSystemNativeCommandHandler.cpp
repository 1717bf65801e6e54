/*
 * Answers the page's file, dialog, snapshot and clipboard commands through a table of functions
 * filled in the constructor. A command reads its arguments from context.params and leaves its
 * answer in context.result. Paths named by the page go through allowed(), which asks the editor's
 * path policy; showDialog() feeds that policy, so a file picked in a dialog can be read or saved
 * by a later command. The `editor` member must be set before commands run, since without it paths
 * are refused and dialogs count as cancelled.
 */
#include "FileSystem/FileSystemNativeCommandHandler.h"

#include "FileSystem/Base64Text.h"
#include "FileSystem/QuickSnaps.h"
#include "FileSystem/WaveCheck.h"
#include "Files/AtomicFile.h"
#include "Helper/MivoAmp2Helper.h"
#include "Helper/XdgFolders.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandEditor.h"
#include "NativeCommandHandler/CommandParams.h"
#include "NativeCommandHandler/MessageThread.h"
#include "Processor/VlmAudioProcessor.h"
#include "VlmModel/ProjectModel.h"
#include "Webview/NativeHelpers.h"

#include <filesystem>
#include <system_error>

namespace
{
using vlm::commands::boolParam;
using vlm::commands::intParam;
using vlm::commands::textParam;

// context.command holds the name without this prefix, so rerunOnMessageThread() puts it back to
// send the command round again.
const std::string kPrefix = "FileSystem.";

juce::File fileOf(const std::string& path)
{
    // Paths are UTF-8 here, while juce::String's plain char constructor expects ASCII, so names
    // with accents need fromUTF8().
    return juce::File(juce::String::fromUTF8(path.c_str()));
}

std::string pathOf(const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

// One of the slots the page shows; anything else is refused (logged).
std::optional<int> snapSlot(const Json::Value& params)
{
    std::string why;
    // Both bounds are inclusive, hence the - 1: valid slots run from 0 to kShownSnapSlots - 1.
    // `why` receives the reason for the log line.
    const std::optional<int> slot =
        vlm::commands::indexParam(params, "index", 0, vlm::filesystem::kShownSnapSlots - 1, &why);
    if (!slot)
        VLM_LOG(kVlmLogError, "no snapshot slot: %s", why.c_str());
    return slot;
}

// A dialog command reached on another thread runs again on the message
// thread, its caller waiting; true when that happened.
bool rerunOnMessageThread(NativeContext& context)
{
    // Without an editor in the context there is no way to switch threads, so the command simply
    // carries on where it is.
    if (vlm::commands::isMessageThread() || context.editor == nullptr)
        return false;
    // The second run writes straight into the first caller's result, so the first run has to
    // return without touching it.
    context.editor->RunInMessageLoop(kPrefix + context.command, *context.params, *context.result);
    return true;
}
} // namespace

FileSystemNativeCommandHandler::FileSystemNativeCommandHandler()
{
    // Makes one table entry per kind of dialog. The inner function keeps `this` and a copy of
    // `kind`, so it is valid only as long as this handler lives at the same address.
    const auto dialog = [this](FileChooserRequest::Kind kind) {
        return [this, kind](NativeContext& context) { showDialog(context, kind); };
    };
    // The entries that return a known folder take no path from the page and so need no allowed().
    // The dialogs skip it as well, because the user's pick is itself what grants access.
    functions.append({
        {"showFileOpenDialog", dialog(FileChooserRequest::Kind::openOne)},
        {"showMultipleFileOpenDialog", dialog(FileChooserRequest::Kind::openMany)},
        {"checkWavFormat", memberCommand(this, &FileSystemNativeCommandHandler::checkWavFormat)},
        {"contentOfFile", memberCommand(this, &FileSystemNativeCommandHandler::contentOfFile)},
        {"showFileSaveDialog", dialog(FileChooserRequest::Kind::save)},
        {"saveFile", memberCommand(this, &FileSystemNativeCommandHandler::saveFile)},
        {"getFileList", memberCommand(this, &FileSystemNativeCommandHandler::getFileList)},
        {"isDirectory", memberCommand(this, &FileSystemNativeCommandHandler::isDirectory)},
        {"userDocumentsDirectory",
         [](NativeContext& context) { *context.result = pathOf(vlm::userDocumentsFolder()); }},
        {"irLibDirectory", [](NativeContext& context) { *context.result = MivoAmp2HelperInstance().docIRWavLibs(); }},
        {"userDesktopDirectory", [](NativeContext& context) { *context.result = MivoAmp2Helper::userDesktopPath(); }},
        {"deleteFile", memberCommand(this, &FileSystemNativeCommandHandler::deleteFile)},
        {"createDirectory", memberCommand(this, &FileSystemNativeCommandHandler::createDirectory)},
        {"getFactoryPresetPath", [](NativeContext& context) { *context.result = getBundlePath() + "/HTML/Preset"; }},
        {"SaveQuickSnap", memberCommand(this, &FileSystemNativeCommandHandler::saveQuickSnap)},
        {"GetQuickSnapStatus", memberCommand(this, &FileSystemNativeCommandHandler::getQuickSnapStatus)},
        {"LoadQuickSnap", memberCommand(this, &FileSystemNativeCommandHandler::loadQuickSnap)},
        {"copyTextToClipboard", memberCommand(this, &FileSystemNativeCommandHandler::copyTextToClipboard)},
    });
}

// ---- confinement ----

bool FileSystemNativeCommandHandler::allowed(const NativeContext& context, const std::string& path, Access access) const
{
    // An empty path is refused quietly, since a missing parameter is no attempt to leave the
    // folders.
    if (path.empty())
        return false;
    const bool writing = access == Access::write;
    // Reading and writing are judged apart, so a caller has to name the access it is about to use.
    // With no editor there is no policy to ask and the answer is no.
    if (editor != nullptr && (writing ? editor->pathPolicy().mayWrite(path) : editor->pathPolicy().mayRead(path)))
        return true;
    VLM_LOG(kVlmLogError, "%s: refused to %s outside the product's folders: %s", context.command.c_str(),
            writing ? "write" : "read", path.c_str());
    return false;
}

// ---- dialogs ----

void FileSystemNativeCommandHandler::showDialog(NativeContext& context, FileChooserRequest::Kind kind)
{
    // Comes before anything else, so that the chooser is opened once, on the message thread, and
    // the picks are recorded there.
    if (rerunOnMessageThread(context))
        return;
    FileChooserRequest request;
    request.kind = kind;
    request.title = kind == FileChooserRequest::Kind::save ? "Choose file to save" : "Choose file to open";
    request.initialPath = textParam(*context.params, "filePath");
    // The dialog opens in the user's documents when the page names no starting path.
    if (request.initialPath.empty())
        request.initialPath = pathOf(vlm::userDocumentsFolder());
    request.filter = textParam(*context.params, "filter");
    IFileChooser* chooser = editor != nullptr ? editor->fileChooser() : nullptr;
    if (chooser == nullptr)
        return; // no dialog: cancelled
    const std::vector<std::string> picks = chooser->choose(request);
    if (picks.empty())
        return;
    // Picks are recorded before the page learns of them, so a contentOfFile or saveFile it sends
    // next already passes allowed().
    for (const std::string& pick : picks)
        editor->pathPolicy().recordPick(pick);
    if (kind != FileChooserRequest::Kind::openMany)
    {
        *context.result = picks.front();
        return;
    }
    *context.result = Json::Value(Json::arrayValue);
    // openMany answers with an array even for a single pick, while the other kinds give a plain
    // string.
    for (const std::string& pick : picks)
        context.result->append(pick);
}

// ---- files ----

void FileSystemNativeCommandHandler::checkWavFormat(NativeContext& context)
{
    const std::string path = textParam(*context.params, "filePath");
    // The project's sample rate comes from the processor; without one the check is given 0.
    const double rate = context.processor != nullptr ? context.processor->getSampleRate() : 0.0;
    // A refused path is judged like a missing one.
    *context.result = vlm::filesystem::checkWave(allowed(context, path, Access::read) ? fileOf(path) : juce::File(), rate);
}

void FileSystemNativeCommandHandler::contentOfFile(NativeContext& context)
{
    const std::string path = textParam(*context.params, "filePath");
    // false stands for "no such file", which the page can tell from an existing empty file, whose
    // answer is an empty string.
    if (!allowed(context, path, Access::read) || !fileOf(path).existsAsFile())
    {
        *context.result = false;
        return;
    }
    // Binary files must take this branch: loadFileAsString() below interprets the bytes as text
    // and would not give them back unchanged.
    if (boolParam(*context.params, "base64"))
    {
        juce::MemoryBlock bytes;
        fileOf(path).loadFileAsData(bytes);
        *context.result = vlm::filesystem::base64Lines(
            std::string_view(static_cast<const char*>(bytes.getData()), bytes.getSize()));
        return;
    }
    *context.result = fileOf(path).loadFileAsString().toStdString();
}

void FileSystemNativeCommandHandler::saveFile(NativeContext& context)
{
    const std::string path = textParam(*context.params, "filePath");
    const std::string content = textParam(*context.params, "content");
    // The check stands before both branches, so a refused path creates neither a file nor any
    // folders.
    if (!allowed(context, path, Access::write))
    {
        *context.result = false;
        return;
    }
    std::string error;
    bool written = false;
    if (boolParam(*context.params, "base64"))
    {
        // Into an existing folder only.
        written = vlm::files::writeFileAtomically(path, vlm::filesystem::bytesOfBase64(content), &error);
    }
    else
    {
        // Text may go into a folder that does not exist yet. A failure here is ignored because the
        // write after it then fails too and reports its own error.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        written = vlm::files::writeFileAtomically(path, content, &error);
    }
    if (!written)
        VLM_LOG(kVlmLogError, "saveFile: %s not written: %s", path.c_str(), error.c_str());
    *context.result = written;
}

void FileSystemNativeCommandHandler::getFileList(NativeContext& context)
{
    std::string folder = textParam(*context.params, "folderPath");
    // The default folder is the product's own and skips the check on the folder, but its entries
    // are still filtered one by one below.
    if (folder.empty())
        folder = MivoAmp2HelperInstance().docPath();
    else if (!allowed(context, folder, Access::read))
        return;
    const juce::File root = fileOf(folder);
    // A refused or missing folder leaves the result as it was, whereas a folder with no match
    // answers with an empty array.
    if (!root.isDirectory())
        return;
    // Bit 1 searches subfolders and bit 2 lists folders instead of files: 0 gives the files
    // directly inside, 3 gives the folders at every depth. These are not JUCE's own flag values,
    // so they are translated.
    const int flags = intParam(*context.params, "searchFlags");
    const int kind = (flags & 2) != 0 ? juce::File::findDirectories : juce::File::findFiles;
    juce::String pattern = juce::String::fromUTF8(textParam(*context.params, "filter").c_str());
    if (pattern.isEmpty())
        pattern = "*";
    *context.result = Json::Value(Json::arrayValue);
    // Links are listed, never entered; one leading out of the roots is left out.
    for (const juce::File& found : root.findChildFiles(kind, (flags & 1) != 0, pattern, juce::File::FollowSymlinks::no))
        if (editor != nullptr && editor->pathPolicy().mayRead(pathOf(found)))
            context.result->append(pathOf(found));
}

void FileSystemNativeCommandHandler::isDirectory(NativeContext& context)
{
    // A refused path gives false like a path that is no folder, and the disk is then not asked at
    // all.
    const std::string path = textParam(*context.params, "filePath");
    *context.result = allowed(context, path, Access::read) && fileOf(path).isDirectory();
}

void FileSystemNativeCommandHandler::deleteFile(NativeContext& context)
{
    const std::string path = textParam(*context.params, "filePath");
    *context.result = false;
    // The policy judges where a link leads; the link itself is what goes.
    std::error_code error;
    // is_regular_file() follows links, so a link to a file passes and a folder does not. Without
    // this test remove() would also delete an empty folder. The error_code overloads turn a
    // failure into false instead of an exception.
    if (!allowed(context, path, Access::write) || !std::filesystem::is_regular_file(path, error))
        return;
    *context.result = std::filesystem::remove(path, error);
}

void FileSystemNativeCommandHandler::createDirectory(NativeContext& context)
{
    const std::string path = textParam(*context.params, "filePath");
    if (!allowed(context, path, Access::write))
        return;
    // Missing parents are made too, and a folder that already exists is no error. The page gets no
    // answer either way; a failure shows only in the log.
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
        VLM_LOG(kVlmLogError, "createDirectory: %s: %s", path.c_str(), error.message().c_str());
}

// ---- quick snapshots ----

void FileSystemNativeCommandHandler::saveQuickSnap(NativeContext& context)
{
    VLM_LOG(kVlmLogLog, "param = %s", context.params->toStyledString().c_str());
    // Without a processor there is no model to save and the result stays untouched; a bad slot is
    // answered with false.
    if (context.processor == nullptr)
    {
        VLM_LOG(kVlmLogError, "process is null");
        return;
    }
    const std::optional<int> index = snapSlot(*context.params);
    if (!index)
    {
        *context.result = false;
        return;
    }
    const Amp2Model& amp = *context.processor->GetAppModel().project()->amp2();
    *context.result = vlm::filesystem::saveSnap(amp, *index);
}

void FileSystemNativeCommandHandler::getQuickSnapStatus(NativeContext& context)
{
    *context.result = Json::Value(Json::arrayValue);
    for (const bool exists : vlm::filesystem::snapStatus())
        context.result->append(exists);
}

// Answers with an object {"result": bool}, unlike saveQuickSnap(), which gives a bare value. It is
// set to false first, so the early returns below need not fill it in.
void FileSystemNativeCommandHandler::loadQuickSnap(NativeContext& context)
{
    (*context.result)["result"] = false;
    VLM_LOG(kVlmLogLog, "param = %s", context.params->toStyledString().c_str());
    if (context.processor == nullptr)
    {
        VLM_LOG(kVlmLogError, "process is null");
        return;
    }
    const std::optional<int> index = snapSlot(*context.params);
    if (!index)
        return;
    // Not const, unlike in saveQuickSnap(): loading changes the live amp model in place.
    Amp2Model& amp = *context.processor->GetAppModel().project()->amp2();
    (*context.result)["result"] = vlm::filesystem::loadSnap(amp, *index);
}

void FileSystemNativeCommandHandler::copyTextToClipboard(NativeContext& context)
{
    // Without an editor the text is dropped, and the page is not told in either case.
    if (editor != nullptr)
        editor->copyToClipboard(textParam(*context.params, "copyText"));
}
