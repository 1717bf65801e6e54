#pragma once

#include <juce_core/juce_core.h>

namespace vlm
{

// The user's application-data folder: $XDG_CONFIG_HOME when it holds an
// absolute path, otherwise JUCE's user application-data location (~/.config).
// JUCE alone ignores the environment variable.
juce::File userApplicationDataFolder();

// The user's documents folder: XDG_DOCUMENTS_DIR from ~/.config/user-dirs.dirs
// when that folder exists, otherwise ~/Documents (JUCE's special location).
juce::File userDocumentsFolder();

} // namespace vlm
