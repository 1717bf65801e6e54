/*
 * Fills in the callbacks and shared helpers through which the editor reaches JUCE's dialogs, its
 * clipboard and the network. The web view factory and the key forwarding stay unset, and of the
 * update source only the running version is set, so the caller completes the object first.
 */
#include "Editor/EditorServices.h"

#include "Editor/DesktopFileChooser.h"
#include "Helper/XdgFolders.h"
#include "utility/BundleInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

EditorServices EditorServices::desktop()
{
    EditorServices services;
    services.showMessage = [](const std::string& message) {
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::InfoIcon, {}, juce::String::fromUTF8(message.c_str()),
                                               "ok");
    };
    services.startProcess = [](const juce::StringArray& arguments) {
        // Not waited for: the program outlives the call.
        juce::ChildProcess child;
        // Stream flags of 0 capture neither output nor errors, so no pipe ties the program to this
        // short-lived object.
        return child.start(arguments, 0);
    };
    services.copyToClipboard = [](const std::string& text) {
        juce::SystemClipboard::copyTextToClipboard(juce::String::fromUTF8(text.c_str()));
    };
    services.textFromClipboard = [] { return juce::SystemClipboard::getTextFromClipboard().toStdString(); };
    services.fileChooser = std::make_shared<DesktopFileChooser>();
    services.updateFetcher = std::make_shared<vlm::update::CurlHttpFetcher>();
    services.updateSource.runningVersion = getBundleVersion();
    services.downloadFolder = vlm::userDocumentsFolder();
    return services;
}
