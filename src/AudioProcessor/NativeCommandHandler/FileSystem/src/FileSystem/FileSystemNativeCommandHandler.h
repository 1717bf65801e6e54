#pragma once

#include "NativeCommandHandler/FileChooser.h"
#include "NativeCommandHandler/NativeCommandHandler.h"

#include <string>

class ICommandEditor;

// The "FileSystem" commands: file dialogs, reading and writing files (text or
// base64), listing, the user's folders, the wave check, quick snapshots of
// the current amp and the clipboard. See docs/COMMANDS.md.
//
// Every path from the page must pass the editor's outside-path policy (the
// product's folders, the resources for reading, or a file the user picked in
// a dialog of this run); a refused path is logged and answered like a
// missing one. The dialogs record the user's picks there.
//
// Threads: commands run on the calling thread; the dialogs move to the
// message thread (RunInMessageLoop) and their caller waits.
class FileSystemNativeCommandHandler : public NativeCommandHandler
{
public:
    FileSystemNativeCommandHandler();

    // Set by the editor right after construction.
    ICommandEditor* editor = nullptr;

private:
    // Runs one dialog on the message thread and records the picks; the
    // path, or an array of them, unchanged when cancelled.
    void showDialog(NativeContext& context, FileChooserRequest::Kind kind);
    void checkWavFormat(NativeContext& context);
    void contentOfFile(NativeContext& context);
    void saveFile(NativeContext& context);
    void getFileList(NativeContext& context);
    void isDirectory(NativeContext& context);
    void deleteFile(NativeContext& context);
    void createDirectory(NativeContext& context);
    void saveQuickSnap(NativeContext& context);
    void getQuickSnapStatus(NativeContext& context);
    void loadQuickSnap(NativeContext& context);
    void copyTextToClipboard(NativeContext& context);

    enum class Access
    {
        read,
        write,
    };
    // The policy's verdict; a refusal is logged with the command.
    bool allowed(const NativeContext& context, const std::string& path, Access access) const;
};
