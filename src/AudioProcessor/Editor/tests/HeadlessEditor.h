#pragma once

#include "Editor/VlmAudioEditor.h"
#include "Processor/VlmAudioProcessor.h"
#include "RecordingWebview.h"

#include <memory>

// An editor of `processor` on a recording page, for programs without the
// editor fixture; the page appears once the message loop has run.
inline std::unique_ptr<VlmAudioEditor> editorOnRecordingPage(VlmAudioProcessor& processor)
{
    EditorServices services;
    services.makeWebview = [] { return std::make_unique<RecordingWebview>(); };
    return std::make_unique<VlmAudioEditor>(processor, services);
}
