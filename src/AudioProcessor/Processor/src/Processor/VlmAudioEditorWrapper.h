#pragma once

#include "Processor/ProcessorEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The component the main window shows for the processor. The program has one
// editor for the whole run, kept by the processor; the window gets a new
// wrapper around it each time it asks for an editor and deletes only the
// wrapper. The editor places and paints itself inside.
class VlmAudioEditorWrapper : public juce::AudioProcessorEditor
{
public:
    static constexpr int kWidth = 860;
    static constexpr int kHeight = 624;

    explicit VlmAudioEditorWrapper(juce::AudioProcessor& processor);
    ~VlmAudioEditorWrapper() override;

    // Shows the editor inside the wrapper; the wrapper does not own it.
    void setInnerEditor(juce::Component* editor);
    // The same for the program's editor, which then checks whether the amp
    // library changed on disk; the wrapper's end tells it it is hidden.
    void setInnerEditor(IProcessorEditor& editor);
    juce::Component* getInnerEditor() const { return innerEditor; }

    void resized() override {}
    void paint(juce::Graphics&) override {}

private:
    juce::Component* innerEditor = nullptr;
    IProcessorEditor* editorHooks = nullptr;
};
