#pragma once

#include <string>
#include <vector>

// One file dialog the page asked for.
struct FileChooserRequest
{
    enum class Kind
    {
        openOne,
        openMany,
        save, // warns before an existing file is replaced
    };
    Kind kind = Kind::openOne;
    std::string title;
    // The file or folder the dialog starts at.
    std::string initialPath;
    // File patterns ("*.wav;*.aif"); empty: every file.
    std::string filter;
};

// The desktop's file dialogs behind one call, so commands that ask the user
// for a file run headless in tests (testsupport/FakeFileChooser.h).
class IFileChooser
{
public:
    virtual ~IFileChooser() = default;
    // Shows the dialog and returns when it is closed: the chosen paths in
    // the dialog's order, none when the user cancelled. Message thread only.
    virtual std::vector<std::string> choose(const FileChooserRequest& request) = 0;
};
