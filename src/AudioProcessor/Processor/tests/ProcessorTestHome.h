#pragma once

#include "ScopedTempHome.h"

#include <juce_core/juce_core.h>

#include <filesystem>

// Every processor writes its log into the product's folders, and the log
// folder is taken once per process: the whole test program runs with HOME and
// the XDG folders in one temporary folder.
const std::filesystem::path& processorTestHome();

// The product's application-data folder inside it.
juce::File productDataFolder();
