/*
 * Turns an asynchronous file dialog into a call that returns the chosen paths, by dispatching
 * queued messages until the dialog reports back. It must run on the message thread. Other messages
 * are handled meanwhile, so the caller's surroundings may change before choose returns.
 */
#include "Editor/DesktopFileChooser.h"

#include "Helper/XdgFolders.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// JUCE's dispatcher of one queued message, what its own modal loops run.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// openOne leaves the switch for the shared return, so a value outside the enumeration would also
// open a single file.
int flagsOf(FileChooserRequest::Kind kind)
{
    using Flags = juce::FileBrowserComponent::FileChooserFlags;
    switch (kind)
    {
    case FileChooserRequest::Kind::openMany:
        return Flags::openMode | Flags::canSelectFiles | Flags::canSelectMultipleItems;
    case FileChooserRequest::Kind::save:
        return Flags::saveMode | Flags::canSelectFiles | Flags::warnAboutOverwriting;
    case FileChooserRequest::Kind::openOne:
        break;
    }
    return Flags::openMode | Flags::canSelectFiles;
}
} // namespace

std::vector<std::string> DesktopFileChooser::choose(const FileChooserRequest& request)
{
    const juce::String initial = juce::String::fromUTF8(request.initialPath.c_str());
    // An empty or relative path starts in the documents folder, since juce::File expects an
    // absolute one.
    const juce::File start = juce::File::isAbsolutePath(initial) ? juce::File(initial) : vlm::userDocumentsFolder();
    // Before the chooser, which must go first.
    bool closed = false;
    std::vector<std::string> chosen;
    juce::FileChooser chooser(juce::String::fromUTF8(request.title.c_str()), start,
                              juce::String::fromUTF8(request.filter.c_str()), true);
    chooser.launchAsync(flagsOf(request.kind), [&](const juce::FileChooser& finished) {
        for (const juce::File& file : finished.getResults())
            chosen.push_back(file.getFullPathName().toStdString());
        closed = true;
    });
    auto* messages = juce::MessageManager::getInstance();
    // The dispatcher returns at once when the queue is empty; the 5 ms sleep keeps this loop from
    // spinning.
    while (!closed && !messages->hasStopMessageBeenSent())
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(5);
    // Quitting: the chooser's destructor closes the dialog, nothing was chosen.
    return closed ? chosen : std::vector<std::string>();
}
