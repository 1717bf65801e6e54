#pragma once

#include "NativeCommandHandler/FileChooser.h"

// JUCE's file dialogs (the desktop's own when it has one). The build has no
// modal loops, so `choose` launches the dialog and runs the message loop
// until it closes (or the application is quitting, which cancels it).
class DesktopFileChooser : public IFileChooser
{
public:
    std::vector<std::string> choose(const FileChooserRequest& request) override;
};
