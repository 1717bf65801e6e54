#pragma once

#include "Editor/EditorServices.h"
#include "Processor/ProcessorEditor.h"

#include <juce_data_structures/juce_data_structures.h>

namespace vlm::app
{
// The settings key of the latest-version document's https address; empty
// (the default) leaves the update check off with a clear error.
inline constexpr const char* kUpdateDocumentUrlKey = "updateDocumentUrl";

// The desktop services with the application's key forwarding and update
// address (read from `settings`, may be null).
EditorServices applicationEditorServices(const juce::PropertySet* settings);

// The factory the processor makes its one editor with.
ProcessorEditorFactory applicationEditorFactory(const juce::PropertySet* settings);
} // namespace vlm::app
