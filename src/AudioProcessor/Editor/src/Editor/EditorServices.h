#pragma once

#include "NativeCommandHandler/FileChooser.h"
#include "Update/HttpFetcher.h"
#include "Update/UpdateCheck.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string>

class IWebview;

// What the editor needs of the desktop and the outside world, handed in by
// the application shell (desktop()) or by a test. Every member may be left
// empty: the editor then does without it (no page, no dialog...).
struct EditorServices
{
    // Makes the web view (the web host's); without it no page is shown.
    std::function<std::unique_ptr<IWebview>()> makeWebview;
    // An information message box with one "ok" button.
    std::function<void(const std::string& message)> showMessage;
    // Starts a program from an argument vector, without a shell and without
    // waiting; true when it started.
    std::function<bool(const juce::StringArray& arguments)> startProcess;
    // A key code the page forwarded, for the main window.
    std::function<void(int pageKeycode)> forwardKeycode;
    std::function<void(const std::string& text)> copyToClipboard;
    std::function<std::string()> textFromClipboard;
    // The file dialogs the page opens; without it every dialog is cancelled.
    std::shared_ptr<IFileChooser> fileChooser;
    // The update check's fetch and source (address setting, our version).
    std::shared_ptr<vlm::update::IHttpFetcher> updateFetcher;
    vlm::update::UpdateSource updateSource;
    // Where a downloaded installer is saved (the user's documents folder).
    juce::File downloadFolder;

    // The desktop's: JUCE message boxes and clipboard, juce::ChildProcess,
    // libcurl with the system's certificate authorities. The caller adds
    // the web view factory, the key forwarding and the update address.
    static EditorServices desktop();
};
