#pragma once

#include "Core/AutoBuffer.h"
#include "Engine/IAudioProcessorManager.h"
#include "Library/IrFileLibMgr.h"
#include "Library/PresetManager.h"
#include "Log/EncryptedFileLogger.h"
#include "Processor/ProcessorEditor.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/AppModel.h"
#include "VlmModel/ProjectModel.h"
#include "VlmModel/SigPathModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <string>

// The application's audio processor: owns the engine and the document models
// bound to it for the whole run, hands each audio block of the player to the
// engine, and saves and restores the state of the models.
//
// The saved state is the application state model's JSON, the host
// parameters are the current amp's control panel and the bottom bar's level
// models are bound to the engine's level stages.
//
// It starts with the default amp, loaded through the amp library service,
// and with the impulse-response library read. The web editor comes from the factory the
// application shell sets; without one the window shows an empty wrapper.
class VlmAudioProcessor : public juce::AudioProcessor
{
public:
    // The engine's buffer arrays; the engine itself takes one or two channels.
    static constexpr int kMaxChannels = 8;
    // Host parameter names shown while the amp has no control-panel knobs.
    static constexpr int kDefaultParameterCount = 6;

    // The framework's wrapper type of the last processor made (standalone here).
    static inline WrapperType currentWrapperType = wrapperType_Undefined;

    // `settings`: the application's settings, read for the log key ("logPublicKey");
    // without them the log uses the built-in key.
    explicit VlmAudioProcessor(const juce::PropertySet* settings = nullptr);
    ~VlmAudioProcessor() override;

    // ---- the framework's questions ----
    const juce::String getName() const override { return "MIVO AMP 2"; }
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    // The device stopped (its thread, or the message thread): the level
    // meters read silence rather than the last block.
    void releaseResources() override;
    void reset() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    void numChannelsChanged() override;
    // Hosts see numbered channels, every pair of them stereo.
    const juce::String getInputChannelName(int channelIndex) const override { return juce::String(channelIndex + 1); }
    const juce::String getOutputChannelName(int channelIndex) const override { return juce::String(channelIndex + 1); }
    bool isInputChannelStereoPair(int) const override { return true; }
    bool isOutputChannelStereoPair(int) const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool hasEditor() const override { return true; }
    // A new wrapper around the one editor: made by the factory on the first
    // call, shown again (setIsEditorVisible) on later ones.
    juce::AudioProcessorEditor* createEditor() override;
    // Message thread, before the first createEditor.
    void setEditorFactory(ProcessorEditorFactory factory) { editorFactory = std::move(factory); }
    // The one editor, null until the first createEditor.
    IProcessorEditor* getEditor() const { return editorHooks.load(); }

    int getNumParameters() override;
    float getParameter(int index) override;
    void setParameter(int index, float value) override;
    // Tells the host-parameter listeners that host parameter `index` (a
    // control of the amp's panel) changed; nothing for an index off the panel.
    void notifyHostParameterChanged(int index, float value);
    const juce::String getParameterName(int index) override;
    const juce::String getParameterText(int index) override;

    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    // ---- services for the rest of the program ----
    vlm::mivo::IAudioProcessorManager& getEngine() { return *engine; }
    AppModel& GetAppModel() { return appModel; }
    // The amp library service, bound to the application model.
    PresetManager& getPresetManager() { return presetManager; }
    // The current amp's id, and the category folder the library files it in.
    // The user's impulse-response library.
    IrFileLibMgr& getIrFileLibMgr() { return irFileLibMgr; }
    std::string getAmpId() { return currentAmp().getAmpId(); }
    std::string getCategoryPath(const std::string& ampId) { return presetManager.getCategoryPath(ampId); }
    // The current amp's chain.
    SigPathModel& getSigPathModel() { return *appModel.project()->amp2()->sigPath(); }
    void ToggleAutoMuteInputChannel(bool muted) { engine->setInputMuteState(muted); }
    void ToggleAutoMuteOutputChannel(bool muted) { engine->setOutputMuteState(muted); }
    bool playFileAsOutput(std::string path, bool play) { return engine->playFileAsOutput(std::move(path), play); }
    bool playFileAsInput(std::string path, bool play) { return engine->playFileAsInput(std::move(path), play); }
    bool isPlayFileAsOutputDone() { return engine->isPlayFileAsOutputDone(); }

    // True when the last setStateInformation was given a state it could not
    // use (and so kept a copy of it and started from defaults).
    bool lastStateWasRejected() const { return stateRejected; }

private:
    enum class Restore
    {
        Applied,
        NotJson,
        LacksData,
        Failed,
    };
    Restore restoreState(const void* data, int sizeInBytes);
    void setUpLogging(const juce::PropertySet* settings);
    void bindChainModels();
    void startWithEmptyChain();
    void loadDefaultAmp();
    Amp2Model& currentAmp() { return *appModel.project()->amp2(); }
    void logStartFacts();
    // Message thread, while no block runs: the input copies for blocks of up to `samples`.
    void sizeInputCopies(int samples);
    // Audio thread: `samples` samples of the host buffer from `start` through the engine.
    void processPiece(juce::AudioBuffer<float>& buffer, int channels, int start, int samples, bool monoInput);
    void installFactoryIrLoaderPresets();

    std::unique_ptr<vlm::mivo::IAudioProcessorManager> engine;
    // The host's input, copied: the engine writes its output over the host buffer.
    AutoBuffer inputCopies[kMaxChannels];
    // What the engine is handed, views that own nothing.
    AutoBuffer engineInputs[kMaxChannels];
    AutoBuffer engineOutputs[kMaxChannels];
    std::unique_ptr<EncryptedFileLogger> logger;
    // The documents call the library through its callables: it goes after them.
    PresetManager presetManager;
    IrFileLibMgr irFileLibMgr;
    // Bound to the engine chain and level stages, so it goes before the engine.
    AppModel appModel;
    int lastInputChannels = 0;
    int lastOutputChannels = 0;
    bool stateRejected = false;
    ProcessorEditorFactory editorFactory;
    // The host's parameter thread reads the editor while the message thread makes it.
    std::atomic<IProcessorEditor*> editorHooks{nullptr};
    // Last: the editor goes first, while the models it listens to still exist.
    std::unique_ptr<IProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE(VlmAudioProcessor)
};
