#include "Processor/VlmAudioProcessor.h"

#include "Core/DenormalGuard.h"
#include "Engine/FactoryContentSetup.h"
#include "Engine/ILevelControl.h"
#include "Engine/SupportedSampleRates.h"
#include "Helper/FactoryContentInstall.h"
#include "Helper/InterruptedWritesAtStart.h"
#include "Helper/MivoAmp2Helper.h"
#include "Library/LocalPresetFiles.h"
#include "Log/ILogManager.h"
#include "Log/LogPublicKey.h"
#include "Log/ScopeLogger.h"
#include "Log/VlmLog.h"
#include "Processor/DebugSwitches.h"
#include "Processor/RejectedStateCopy.h"
#include "Processor/SampleRateChoice.h"
#include "Processor/StateDocument.h"
#include "Processor/SubnormalFlush.h"
#include "Processor/VlmAudioEditorWrapper.h"
#include "VlmModel/Amp2BlockMigrator/PresetMigrator.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/BottomBarModel.h"
#include "VlmModel/BrowsePathModel.h"
#include "VlmModel/LevelControlModel.h"
#include "VlmModel/NoiseGateModel.h"
#include "VlmModel/ProjectModel.h"
#include "VlmModel/SigPathModel.h"
#include "Webview/NativeHelpers.h"
#include "utility/PluginHostType.h"
#include "utility/VlmBuildInfo.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>

namespace
{
const std::array<const char*, VlmAudioProcessor::kDefaultParameterCount> kDefaultParameterNames = {
    "Gain", "Bass", "Middle", "Treble", "Presence", "Master"};

// The log folder, taken once per process.
const juce::File& logFolder()
{
    static const juce::File folder(juce::String(MivoAmp2HelperInstance().logFolderPath()));
    return folder;
}

juce::File productFile(const std::string& folder, const char* name)
{
    return juce::File(juce::String(folder)).getChildFile(name);
}
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VlmAudioProcessor();
}

VlmAudioProcessor::VlmAudioProcessor(const juce::PropertySet* settings)
{
    currentWrapperType = wrapperType;
    // Every chain read brings older amp documents up to date, once per read.
    SigPathModel::setMigration(&MivoAmp2::MigrateWithFreshChain);
    // What a killed run left half written goes before anything reads the folders.
    vlm::clearInterruptedWritesAtStart(&vlm::library::isPresetFolderName);
    // The engine runs the first-run copies while it is built; the
    // registration lasts only as long as that.
    vlm::mivo::setFactoryContentInstaller(&vlm::installFactoryContentIfMissing);
    engine = vlm::mivo::IAudioProcessorManager::create();
    vlm::mivo::setFactoryContentInstaller(nullptr);
    // Until prepareToPlay gives the device's own length, the input copies
    // hold what the engine starts prepared for.
    sizeInputCopies(vlm::mivo::IAudioProcessorManager::kDefaultLongestBlock);
    presetManager._noiseGateBlock = engine->noiseGate();
    setUpLogging(settings);
    VLM_LOG(kVlmLogLog, "Running 64-bits plug-in");
    bindChainModels();
    logStartFacts();
    // After the engine's installer seeded the library on a first run.
    irFileLibMgr.loadInitDataFromFileSystem();
    installFactoryIrLoaderPresets();
    VLM_LOG(kVlmLogLog, "initial inout / output level");
    engine->input()->setLevel(0.0f);
    engine->output()->setLevel(0.0f);
    // The empty chain with the default noise gate is what stays when the
    // default amp cannot be read.
    startWithEmptyChain();
    loadDefaultAmp();
}

void VlmAudioProcessor::loadDefaultAmp()
{
    VLM_LOG(kVlmLogLog, "load default AMP");
    if (!presetManager.hasInited())
        presetManager.getPresetList().init();
    presetManager.setAppModel(&appModel);
    try
    {
        presetManager.loadDefaultAmp();
    }
    catch (...)
    {
        VLM_LOG(kVlmLogLog, "load default preset fail.");
    }
}

VlmAudioProcessor::~VlmAudioProcessor()
{
    VLM_LOG(kVlmLogLog, "~VlmAudioProcessor");
    if (logger != nullptr && juce::Logger::getCurrentLogger() == logger.get())
        juce::Logger::setCurrentLogger(nullptr);
}

void VlmAudioProcessor::setUpLogging(const juce::PropertySet* settings)
{
    const juce::File& folder = logFolder();
    if (!folder.isDirectory())
        folder.createDirectory();
    const vlm::processor::DebugSwitches switches =
        vlm::processor::readDebugSwitches(productFile(MivoAmp2HelperInstance().docPath(), "debug.json"));

    if (logger != nullptr && juce::Logger::getCurrentLogger() == logger.get())
        juce::Logger::setCurrentLogger(nullptr);
    logger = std::make_unique<EncryptedFileLogger>(folder.getChildFile(juce::String(MivoAmp2Helper::LOG_FILE_NAME)),
                                                   juce::String(), EncryptedFileLogger::kMaxInitialFileBytes,
                                                   vlm::logPublicKeyFrom(settings));
    juce::Logger::setCurrentLogger(logger.get());
    ILogManager::addLogType(vlm::processor::logTypesOf(switches));
}

void VlmAudioProcessor::bindChainModels()
{
    appModel.init();
    SigPathModel& chain = getSigPathModel();
    chain.setCore(engine->sigPath());
    appModel.bottomBar()->inputLevel()->setCore(engine->input());
    appModel.bottomBar()->outputLevel()->setCore(engine->output());
    VLM_LOG(kVlmLogLog, "create data model & setup core");
    if (auto* gate = dynamic_cast<NoiseGateModel*>(chain.noisegate()))
        gate->setCore(engine->noiseGate());
}

void VlmAudioProcessor::startWithEmptyChain()
{
    Json::Value start(Json::objectValue);
    start["blocks"]["items"] = Json::Value(Json::arrayValue);
    start["noisegate"] = NoiseGateModel::CreateDefaultParameter();
    getSigPathModel().deserializeJson(start);
    // What the empty chain is written as: the current format, one root item
    // in the browse path (as reading an empty path gives).
    currentAmp().set("ampVersion", __VlmValue__<std::string>(SigPathModel::CURRENT_DOCUMENT_VERSION), nullptr);
    appModel.browsePath()->deserializeJson(Json::Value(Json::objectValue));
}

void VlmAudioProcessor::logStartFacts()
{
    VLM_LOG(kVlmLogLog, "%s", VlmBuildInfo::BuildInfo().c_str());
    const juce::String hostName = juce::File(juce::String(::PluginHostType::getHostPath())).getFileName();
    VLM_LOG(kVlmLogLog, "OS version: %s, HostName: %s", juce::SystemStats::getOperatingSystemName().toRawUTF8(),
            hostName.toRawUTF8());
}

void VlmAudioProcessor::installFactoryIrLoaderPresets()
{
    const juce::File target = productFile(MivoAmp2HelperInstance().docModulePresets(), "mivo.IRLoader");
    const juce::File factory =
        juce::File(juce::String(getBundlePath())).getChildFile("HTML/FactoryDefaultLocalPresets/mivo.IRLoader");
    if (!target.exists() && factory.isDirectory())
        factory.copyDirectoryTo(target);
}

// ---- audio ----

void VlmAudioProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    VLM_LOG(kVlmLogLog, "VlmAudioProcessor prepareToPlay, sampleRate=%f", sampleRate);
    const int rate = vlm::processor::engineSampleRateFor(sampleRate);
    if (vlm::processor::isListedSampleRate(rate))
        VLM_LOG(kVlmLogLog, "%f is a supported sample rate", sampleRate);
    else
        VLM_LOG(kVlmLogLog, "%f is not one of the engine's listed sample rates; the engine runs at it", sampleRate);
    VLM_LOG(kVlmLogLog, "actual sample rate set to dsp is %d", rate);
    VLM_LOG(kVlmLogLog, "Input channel number: %d", getTotalNumInputChannels());
    VLM_LOG(kVlmLogLog, "Output channel number: %d", getTotalNumOutputChannels());
    lastInputChannels = getTotalNumInputChannels();
    lastOutputChannels = getTotalNumOutputChannels();

    // Sized here, for the most the device sends, so that the audio thread
    // allocates nothing whatever block lengths follow.
    if (samplesPerBlock > 0)
    {
        sizeInputCopies(samplesPerBlock);
        engine->prepareForBlocks(samplesPerBlock);
    }

    vlm::mivo::IAudioProcessorManager::SystemParam param;
    param.sampleRate = rate;
    param.bufferSize = 0;
    param.channels = lastOutputChannels;
    if (!engine->setSystemParam(param))
        std::fprintf(stderr,
                     "MIVO AMP 2: the audio device runs at %d Hz; the engine takes %d to %d Hz and plays "
                     "nothing until another rate is chosen.\n",
                     rate, vlm::mivo::kLowestSampleRate, vlm::mivo::kHighestSampleRate);
}

void VlmAudioProcessor::releaseResources()
{
    engine->input()->clearMeter();
    engine->output()->clearMeter();
}

void VlmAudioProcessor::numChannelsChanged()
{
    const int inputs = getTotalNumInputChannels();
    const int outputs = getTotalNumOutputChannels();
    if (lastInputChannels == 0 && lastOutputChannels == 0)
    {
        VLM_LOG(kVlmLogLog, "numChannelsChanged: Skip first channel change");
        return;
    }
    if (lastInputChannels == inputs && lastOutputChannels == outputs)
    {
        VLM_LOG(kVlmLogLog, "numChannelsChanged: Skip channel change");
        return;
    }
    lastInputChannels = inputs;
    lastOutputChannels = outputs;
    VLM_LOG(kVlmLogLog, "numChannelsChanged: set new input channels num to %d", inputs);
    VLM_LOG(kVlmLogLog, "numChannelsChanged: set new output channels num to %d", outputs);
    vlm::mivo::IAudioProcessorManager::SystemParam param;
    param.sampleRate = vlm::processor::engineSampleRateFor(getSampleRate());
    param.bufferSize = 0;
    param.channels = outputs;
    engine->setSystemParam(param);
}

void VlmAudioProcessor::sizeInputCopies(int samples)
{
    for (AutoBuffer& copy : inputCopies)
        copy.resizeTo(samples);
}

void VlmAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int outputs = getTotalNumOutputChannels();
    const int channels = std::min({outputs, buffer.getNumChannels(), kMaxChannels});
    const int length = buffer.getNumSamples();
    if (channels <= 0 || length <= 0)
        return;

    for (int c = 0; c < channels; ++c)
        vlm::processor::flushSubnormals(buffer.getWritePointer(c), length);

    // A block longer than the copies hold (more than the device announced)
    // goes to the engine in pieces rather than making the copies grow here.
    const int piece = inputCopies[0].count;
    const bool monoInput = outputs > getTotalNumInputChannels();
    const DenormalGuard noDenormals;
    for (int start = 0; start < length; start += piece)
        processPiece(buffer, channels, start, std::min(piece, length - start), monoInput);
}

void VlmAudioProcessor::processPiece(juce::AudioBuffer<float>& buffer, int channels, int start, int samples,
                                     bool monoInput)
{
    // The engine's inputs and outputs are views: the inputs onto the copies,
    // the outputs straight into the host buffer, where the engine writes.
    auto view = [samples](AutoBuffer& part, float* data) {
        part.reset();
        part.count = samples;
        part.data = data;
        part.owns = false;
    };
    for (int c = 0; c < channels; ++c)
    {
        // A mono input feeds both engine channels.
        const float* source = buffer.getReadPointer(c == 1 && monoInput ? 0 : c, start);
        std::copy_n(source, samples, inputCopies[c].data);
        view(engineInputs[c], inputCopies[c].data);
    }
    for (int c = 0; c < channels; ++c)
        view(engineOutputs[c], buffer.getWritePointer(c, start));

    vlm::mivo::IAudioProcessorManager::ProcessParam param;
    param.channels = channels;
    param.inputs = engineInputs;
    param.outputs = engineOutputs;
    engine->Process(&param);
}

// ---- editor and host parameters ----

juce::AudioProcessorEditor* VlmAudioProcessor::createEditor()
{
    auto* wrapper = new VlmAudioEditorWrapper(*this);
    if (editor == nullptr)
    {
        if (editorFactory)
        {
            editor = editorFactory(*this);
            editorHooks = editor.get();
        }
    }
    else
    {
        editor->setIsEditorVisible(true);
    }
    if (editor != nullptr)
        wrapper->setInnerEditor(*editor);
    return wrapper;
}

// The host parameters are the current amp's control-panel knobs. An amp
// without knobs shows the host six knob names that read 0.

int VlmAudioProcessor::getNumParameters()
{
    const int count = currentAmp().numberOfParameters();
    return count > 0 ? count : kDefaultParameterCount;
}

float VlmAudioProcessor::getParameter(int index)
{
    return currentAmp().numberOfParameters() > 0 ? currentAmp().getParameterAtIndex(index) : 0.0f;
}

void VlmAudioProcessor::setParameter(int index, float value)
{
    currentAmp().setParameterAtIndex(index, value);
    if (IProcessorEditor* hooks = editorHooks.load())
        hooks->notifyDawParamsChanged(index, value);
}

void VlmAudioProcessor::notifyHostParameterChanged(int index, float value)
{
    if (index >= 0 && index < getNumParameters())
        sendParamChangeMessageToListeners(index, value);
}

const juce::String VlmAudioProcessor::getParameterName(int index)
{
    if (index < 0 || index >= kDefaultParameterCount)
        return "Invalid";
    return kDefaultParameterNames[static_cast<std::size_t>(index)];
}

const juce::String VlmAudioProcessor::getParameterText(int index)
{
    return juce::String::fromUTF8(currentAmp().getParameterTextAtIndex(index).c_str());
}

// ---- state ----

void VlmAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    const ScopeLogger scope(__FILE__, __LINE__, "getStateInformation");
    const std::string bytes = vlm::processor::stateBytes(appModel.serializeToJson());
    destData.replaceAll(bytes.data(), bytes.size());
    VLM_LOG(kVlmLogLog, "getStateInformation called, sizeInBytes=[%d]", static_cast<int>(destData.getSize()));
}

void VlmAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const ScopeLogger scope(__FILE__, __LINE__, "setStateInformation");
    VLM_LOG(kVlmLogLog, "setStateInformation called, sizeInBytes=[%d]", sizeInBytes);
    stateRejected = false;
    if (restoreState(data, sizeInBytes) == Restore::Applied)
    {
        if (IProcessorEditor* hooks = editorHooks.load())
            hooks->stateInformationLoaded();
        return;
    }
    stateRejected = sizeInBytes > 0;
    // The state written at the next quit would replace this one: keep it.
    const juce::File copy =
        vlm::processor::keepRejectedStateCopy(data, static_cast<std::size_t>(std::max(sizeInBytes, 0)),
                                              juce::File(juce::String(MivoAmp2HelperInstance().appDataPath())));
    if (copy != juce::File())
        VLM_LOG(kVlmLogError, "the rejected state is kept in %s", copy.getFullPathName().toRawUTF8());
}

VlmAudioProcessor::Restore VlmAudioProcessor::restoreState(const void* data, int sizeInBytes)
{
    // Whatever the saved state holds, a failure to read it is caught here: the
    // program starts with defaults and the state is kept aside.
    try
    {
        Json::Value state;
        if (sizeInBytes <= 0 || !vlm::processor::parseStateBytes(data, static_cast<std::size_t>(sizeInBytes), state))
        {
            VLM_LOG(kVlmLogError, "state information parse fail.");
            return Restore::NotJson;
        }
        if (!vlm::processor::stateHasRequiredMembers(state))
        {
            VLM_LOG(kVlmLogError, "lack of data in state information.");
            return Restore::LacksData;
        }
        appModel.deserializeJson(state);
        if (currentAmp().lastChainReadSucceeded())
            return Restore::Applied;
        // The chain model has put its previous chain back.
        VLM_LOG(kVlmLogError, "state information could not be applied");
        return Restore::Failed;
    }
    catch (const std::exception& error)
    {
        VLM_LOG(kVlmLogError, "state information could not be applied, what = %s", error.what());
    }
    catch (...)
    {
        VLM_LOG(kVlmLogError, "state information could not be applied, unknown exception");
    }
    // Whatever was applied before the exception is no state of the user's.
    try
    {
        startWithEmptyChain();
    }
    catch (const std::exception& error)
    {
        VLM_LOG(kVlmLogError, "resetting the chain failed, what = %s", error.what());
    }
    return Restore::Failed;
}
