/*
 * Builds the standalone window in a fixed order and takes it down again. The constructor opens the
 * device, restores the channel mappings, makes the processor, connects it through the player,
 * loads its state and then creates the editor. The destructor writes the settings while the
 * processor still exists, then detaches the player and the remapper from it before destroying it.
 * The settings, device manager and remapper are borrowed, so they must outlive the window.
 */
#include "App/StandaloneFilterWindow.h"

#include "App/EditorFactory.h"
#include "App/WindowActivation.h"
#include "App/WindowSettings.h"
#include "Device/VlmChannelRemappingAudioSource.h"
#include "Log/VlmLog.h"
#include "Processor/VlmAudioProcessor.h"

StandaloneFilterWindow::StandaloneFilterWindow(const juce::String& title, juce::Colour backgroundColour,
                                               juce::PropertySet* settings, juce::AudioDeviceManager& deviceManager,
                                               VlmChannelRemappingAudioSource* remapper, juce::MenuBarModel* menuBar)
    : juce::DocumentWindow(title, backgroundColour,
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton),
      settings(settings), deviceManager(deviceManager), remapper(remapper)
{
    // Stays null without settings or a saved set-up; initialise() then opens the default device,
    // which its last argument also allows when the saved one fails.
    std::unique_ptr<juce::XmlElement> savedSetup;
    if (settings != nullptr)
        savedSetup = settings->getXmlValue(vlm::app::kAudioSetupKey);
    lastDeviceError = deviceManager.initialise(2, 2, savedSetup.get(), true);

    if (settings != nullptr && remapper != nullptr)
        if (const auto mappings = settings->getXmlValue(vlm::app::kChannelRemappingKey))
            remapper->restoreFromXml(*mappings);

    createFilter();
    if (processor == nullptr)
    {
        juce::JUCEApplicationBase::quit();
        return;
    }
    // Starting values only: the player prepares the processor again with the running device's own
    // rate and block size.
    processor->setPlayConfigDetails(2, 2, 44100.0, 512);
    // The player is silent until it has a processor, so it can join the running device first and
    // already know its rate when setProcessor() comes. The empty MIDI identifier means every
    // enabled input.
    deviceManager.addAudioCallback(&player);
    deviceManager.addMidiInputDeviceCallback({}, &player);
    player.setProcessor(processor.get());

    // Comes before showEditor(), so the editor is created for a processor that already holds its
    // saved state.
    restoreProcessorState();
    // Before the editor goes in: the window is sized to fit it, and JUCE's own
    // title bar would otherwise leave its height as an empty strip.
    setUsingNativeTitleBar(true);
    setTitleBarButtonsRequired(juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);
#if !JUCE_MAC
    setMenuBar(menuBar);
#else
    juce::ignoreUnused(menuBar);
#endif
    showEditor();
    placeWindow();
}

StandaloneFilterWindow::~StandaloneFilterWindow()
{
    if (settings != nullptr)
        vlm::app::saveWindowAndDevices(*settings, getPosition(), deviceManager, remapper);
    // Both callbacks go before the state is captured, so the device no longer drives the processor
    // through the player while its preset may change and its state is written.
    deviceManager.removeMidiInputDeviceCallback({}, &player);
    deviceManager.removeAudioCallback(&player);
    if (settings != nullptr && processor != nullptr)
    {
        // A device amp in use is replaced by the last local one, so that the
        // saved state never refers to a device amp.
        if (auto* vlmProcessor = dynamic_cast<VlmAudioProcessor*>(processor.get()))
            if (IProcessorEditor* editor = vlmProcessor->getEditor())
                editor->LoadLastLocalPresetIfNeed();
        vlm::app::saveProcessorState(*settings, *processor);
    }
    deleteFilter();
    setMenuBar(nullptr);
}

void StandaloneFilterWindow::closeButtonPressed()
{
    // Only asks the message loop to end; saving is left to the destructor.
    juce::JUCEApplicationBase::quit();
}

void StandaloneFilterWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    vlm::app::notifyWindowActivation(getContentComponent(), isActiveWindow());
}

void StandaloneFilterWindow::createFilter()
{
    // JUCE's AudioProcessor constructor reads this type, so it must be set before the processor is
    // made and put back afterwards.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
    // Made directly rather than through createPluginFilter(), so that it
    // reads its log key from the application's settings.
    auto made = std::make_unique<VlmAudioProcessor>(settings);
    made->setEditorFactory(vlm::app::applicationEditorFactory(settings));
    processor = std::move(made);
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
}

void StandaloneFilterWindow::deleteFilter()
{
    // The player and the remapper hold pointers into the processor, so they let go first. The
    // editor follows, and the processor is destroyed last.
    player.setProcessor(nullptr);
    if (remapper != nullptr)
        remapper->setEngine(nullptr);
    if (processor != nullptr)
        if (juce::AudioProcessorEditor* editor = processor->getActiveEditor())
        {
            // The processor must forget its active editor before clearContentComponent() deletes
            // it, as the window owns it.
            processor->editorBeingDeleted(editor);
            clearContentComponent();
        }
    processor.reset();
}

void StandaloneFilterWindow::restoreProcessorState()
{
    if (settings == nullptr)
        return;
    const juce::MemoryBlock state = vlm::app::savedProcessorState(*settings);
    if (state.getSize() > 0)
    {
        processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        if (auto* vlmProcessor = dynamic_cast<VlmAudioProcessor*>(processor.get()))
            stateUnreadable = vlmProcessor->lastStateWasRejected();
    }
    else if (vlm::app::savedProcessorStateIsUnreadable(*settings))
    {
        VLM_LOG(kVlmLogError, "the saved processor state is not base64");
        stateUnreadable = true;
    }
}

void StandaloneFilterWindow::showEditor()
{
    // The window takes ownership of the editor, and true makes it resize to fit.
    setContentOwned(processor->createEditorIfNeeded(), true);
    // The remapper reaches the engine to learn whether the output is muted.
    if (auto* vlmProcessor = dynamic_cast<VlmAudioProcessor*>(processor.get()); vlmProcessor && remapper)
        remapper->setEngine(&vlmProcessor->getEngine());
}

void StandaloneFilterWindow::placeWindow()
{
    // Only the position is restored; the size already comes from the editor.
    if (const auto position = vlm::app::savedWindowPosition(settings))
        setBoundsConstrained(getBounds().withPosition(*position));
    else
        centreWithSize(getWidth(), getHeight());
}
