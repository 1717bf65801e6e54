#pragma once

#include <functional>
#include <memory>

namespace juce
{
class Component;
}
class VlmAudioProcessor;

// What the processor, its window wrapper and the application window ask of
// the one editor. The editor lives in a library above the processor, so the
// application shell hands the processor a factory (setEditorFactory).
class IProcessorEditor
{
public:
    virtual ~IProcessorEditor() = default;
    virtual juce::Component& component() = 0;
    // Shown in or taken out of the window; changes of host automation that
    // arrive while hidden reach the page when it is shown again.
    virtual void setIsEditorVisible(bool visible) = 0;
    // A host-automation change of control-panel parameter `index` (host's
    // parameter thread).
    virtual void notifyDawParamsChanged(int index, float value) = 0;
    // The host restored a saved state.
    virtual void stateInformationLoaded() = 0;
    // The window shows the editor: the amp library may have changed on disk.
    virtual void checkLibraryChanged() = 0;
    // The window closes: a device amp in use is replaced by the last local
    // amp, so that the saved state never refers to a device amp.
    virtual void LoadLastLocalPresetIfNeed() = 0;
    // The audio device stopped and is waited for, or plays again (message
    // thread): the page hears it.
    virtual void audioDeviceChanged() = 0;
};

using ProcessorEditorFactory = std::function<std::unique_ptr<IProcessorEditor>(VlmAudioProcessor&)>;
