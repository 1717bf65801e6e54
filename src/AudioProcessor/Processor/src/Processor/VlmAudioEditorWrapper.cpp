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
    removeAllChildren();
    // The editor is told here that it is hidden, once it exists.
    innerEditor = nullptr;
}

void VlmAudioEditorWrapper::setInnerEditor(juce::Component* editor)
{
    innerEditor = editor;
    if (innerEditor != nullptr)
        addAndMakeVisible(innerEditor);
    // The editor then checks whether the amp library changed on disk, once it exists.
}
