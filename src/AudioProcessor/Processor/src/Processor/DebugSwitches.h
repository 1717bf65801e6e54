#pragma once

#include <juce_core/juce_core.h>

namespace vlm::processor
{
// The switches of the user's "debug.json": each counts only when its key holds
// a JSON boolean true.
struct DebugSwitches
{
    bool log = false;      // "DEBUG_LOG_ENABLE": "[LOG]" and "[JSLOG]" lines
    bool command = false;  // "DEBUG_CMD_ENABLE": "[CMD]" lines
    bool funcFlow = false; // "DEBUG_FUNC_FLOW_ENABLE": "[FUNC_FLOW]" lines
};

// All off when the file is missing, is no regular file or does not parse.
DebugSwitches readDebugSwitches(const juce::File& debugDocument);

// The log types the switches add to the log mask.
int logTypesOf(const DebugSwitches& switches);
} // namespace vlm::processor
