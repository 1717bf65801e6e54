/*
 * Hosts the inner editor's component in the plugin window and tells the editor when that window
 * goes away.
 */
#include "Processor/VlmAudioEditorWrapper.h"

#include "Log/VlmLog.h"

VlmAudioEditorWrapper::VlmAudioEditorWrapper(juce::AudioProcessor& processor) : juce::AudioProcessorEditor(processor)
{
    VLM_LOG(kVlmLogLog, "VlmAudioEditorWrapper constructor");
    setSize(kWidth, kHeight);
}

VlmAudioEditorWrapper::~VlmAudioEditorWrapper()
{
    VLM_LOG(kVlmLogLog, "VlmAudioEditorWrapper destructor %p", static_cast<void*>(this));
    // Detaches the inner component before the editor is told that it is hidden.
    removeAllChildren();
    // The hooks are set only by the IProcessorEditor overload.
    if (editorHooks != nullptr)
        editorHooks->setIsEditorVisible(false);
    innerEditor = nullptr;
}

void VlmAudioEditorWrapper::setInnerEditor(juce::Component* editor)
{
    innerEditor = editor;
    if (innerEditor != nullptr)
        addAndMakeVisible(innerEditor);
}

void VlmAudioEditorWrapper::setInnerEditor(IProcessorEditor& editor)
{
    editorHooks = &editor;
    setInnerEditor(&editor.component());
    // Called last, once the component is already in the window.
    editor.checkLibraryChanged();
}
