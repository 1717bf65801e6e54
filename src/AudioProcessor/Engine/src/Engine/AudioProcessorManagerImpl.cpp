#include "Engine/AudioProcessorManagerImpl.h"

#include "Core/DenormalGuard.h"
#include "Core/VectorOps.h"
#include "Device/ShellGlobals.h"
#include "Device/VlmChannelRemappingAudioSource.h"
#include "Engine/EngineLock.h"
#include "Engine/FactoryContentSetup.h"
#include "Engine/SupportedSampleRates.h"
#include "Log/VlmLog.h"
#include "utility/Decibels.h"

#include <algorithm>

namespace vlm::mivo
{
std::unique_ptr<IAudioProcessorManager> IAudioProcessorManager::create()
{
    return std::make_unique<AudioProcessorManagerImpl>();
}

AudioProcessorManagerImpl::AudioProcessorManagerImpl()
    : outputGain(fromDb(kOutputGainDb)), noiseGateBlock(std::make_unique<BlockImpl>("mivo.noisegate", nullptr))
{
    VLM_LOG(kVlmLogLog, "setup audio processing");
    {
        const EngineGuard guard(engineLock());
        inputLevel.Activate();
        chain.Insert(chain.Size(), &inputLevel);
        noiseGateBlock->activate();
        chain.Insert(chain.Size(), noiseGateBlock.get());
        signalPath.Activate();
        chain.Insert(chain.Size(), &signalPath);
        outputLevel.Activate();
        chain.Insert(chain.Size(), &outputLevel);
        chain.Activate();
    }
    prepareForBlocks(kDefaultLongestBlock);
    VLM_LOG(kVlmLogLog, "setup factory default amps");
    runFactoryContentInstaller();
}

AudioProcessorManagerImpl::~AudioProcessorManagerImpl() = default;

bool AudioProcessorManagerImpl::setSystemParam(const SystemParam& param)
{
    if (!isSupportedSampleRate(param.sampleRate))
    {
        VLM_LOG(kVlmLogError, "sample rate %d Hz refused: the engine runs at %d to %d Hz", param.sampleRate,
                kLowestSampleRate, kHighestSampleRate);
        rateRefused.store(true);
        return false;
    }
    {
        const EngineGuard guard(engineLock());
        engineRate.store(param.sampleRate);
        chain.setSystemParam(param);
        rateRefused.store(false);
    }
    // Files being played are read ahead at the engine's rate: read again at
    // the new one, outside the lock (the file is opened there).
    outputFile.retune(param.sampleRate);
    inputFile.retune(param.sampleRate);
    return true;
}

void AudioProcessorManagerImpl::prepareForBlocks(int samples)
{
    longestBlock = std::max(samples, 1);
    for (AutoBuffer& copy : dry)
        copy.resizeTo(longestBlock);
    const EngineGuard guard(engineLock());
    chain.prepareForBlocks(longestBlock);
}

void AudioProcessorManagerImpl::bypassOutput(bool bypass)
{
    // Under the lock so that a block sees the flag and its fade together.
    const EngineGuard guard(engineLock());
    if (bypass == outputBypassed.load())
    {
        bypassFade.store(0.0f); // a pending fade is cancelled
        return;
    }
    bypassFade.store(bypass ? -1.0f : 1.0f);
    outputBypassed.store(bypass);
}

bool AudioProcessorManagerImpl::playFileAsOutput(std::string path, bool play)
{
    return outputFile.play(path, play, engineRate.load());
}

bool AudioProcessorManagerImpl::playFileAsInput(std::string path, bool play)
{
    return inputFile.play(path, play, engineRate.load());
}

bool AudioProcessorManagerImpl::keepDryCopy(const ProcessParam& param, int channels)
{
    for (int c = 0; c < channels; ++c)
        if (param.inputs[c].count > longestBlock)
            return false;
    for (int c = 0; c < channels; ++c)
        vops::copy(param.inputs[c].data, dry[c].data, param.inputs[c].count);
    return true;
}

void AudioProcessorManagerImpl::crossFade(ProcessParam& param, int channels, int direction)
{
    const int n = param.outputs[0].count;
    for (int c = 0; c < channels; ++c)
    {
        float* out = param.outputs[c].data;
        const float* raw = dry[c].data;
        const int len = std::min({n, param.outputs[c].count, param.inputs[c].count});
        for (int j = 0; j < len; ++j)
        {
            const float d = static_cast<float>(j + 1) / static_cast<float>(n);
            const float w = direction > 0 ? d : 1.0f - d;
            out[j] = w * out[j] + (1.0f - w) * raw[j];
        }
    }
}

bool AudioProcessorManagerImpl::Process(ProcessParam* param)
{
    if (!engineActive.load())
        return true;
    const int channels = std::clamp(param->channels, 0, kMaxChannels);
    if (rateRefused.load())
    {
        // The effects are set up for another rate: play nothing rather than detuned sound.
        for (int c = 0; c < channels; ++c)
            if (param->outputs[c].data != nullptr)
                vops::clear(param->outputs[c].data, param->outputs[c].count);
        skipFade.played(param->outputs, channels);
        return false;
    }
    const EngineProcessGuard guard;
    if (!guard.held())
    {
        // An edit is changing the engine: keep playing rather than wait for it.
        playSkipped(*param, channels);
        playedAgain.fetch_add(1);
        return false;
    }
    const DenormalGuard noDenormals; // also when a caller has not set the thread up for audio
    const bool produced = processLocked(param, channels);
    skipFade.fadeIn(param->outputs, channels);
    skipFade.played(param->outputs, channels);
    return produced;
}

void AudioProcessorManagerImpl::playSkipped(ProcessParam& param, int channels)
{
    if (outputBypassed.load() && bypassFade.load() == 0.0f)
    {
        // The host's input passes through untouched, as when processed.
        skipFade.played(param.outputs, channels);
        return;
    }
    skipFade.skip(param.outputs, channels, outputMuted.load());
}

bool AudioProcessorManagerImpl::chainInPieces(ProcessParam* param, int channels)
{
    int length = 0;
    for (int c = 0; c < channels; ++c)
        length = std::max({length, param->inputs[c].count, param->outputs[c].count});
    if (length <= longestBlock)
        return chain.Process(param);

    // Views into the host's buffers: they own nothing and free nothing.
    AutoBuffer inputs[kMaxChannels];
    AutoBuffer outputs[kMaxChannels];
    ProcessParam piece = *param;
    piece.inputs = inputs;
    piece.outputs = outputs;
    auto view = [](AutoBuffer& part, const AutoBuffer& whole, int start, int samples) {
        const int from = std::min(start, whole.count);
        part.data = whole.data != nullptr ? whole.data + from : nullptr;
        part.count = std::min(samples, whole.count - from);
    };
    bool produced = false;
    for (int start = 0; start < length; start += longestBlock)
    {
        for (int c = 0; c < channels; ++c)
        {
            view(inputs[c], param->inputs[c], start, longestBlock);
            view(outputs[c], param->outputs[c], start, longestBlock);
        }
        produced = chain.Process(&piece) || produced;
    }
    return produced;
}

bool AudioProcessorManagerImpl::processLocked(ProcessParam* param, int channels)
{
    const float fade = bypassFade.load();
    if (outputBypassed.load() && fade == 0.0f)
        return true; // the host's input passes through untouched

    int direction = static_cast<int>(fade);
    if (direction != 0 && !keepDryCopy(*param, channels))
    {
        // No room for the dry copy of a block longer than prepared for:
        // switch without the fade rather than allocate here.
        bypassFade.store(0.0f);
        if (outputBypassed.load())
            return true;
        direction = 0;
    }

    inputFile.replace(param->inputs, channels);
    if (inputMuted.load())
        for (int c = 0; c < channels; ++c)
            if (param->inputs[c].data != nullptr)
                vops::clear(param->inputs[c].data, param->inputs[c].count);

    // One infinite or NaN input sample would otherwise reach every block.
    for (int c = 0; c < channels; ++c)
        if (param->inputs[c].data != nullptr)
            vops::replaceNonFinite(param->inputs[c].data, param->inputs[c].count);

    VlmChannelRemappingAudioSource* remapper = g_VlmChannelRemappingAudioSource.load();
    if (remapper != nullptr)
        remapper->PreProcess(param);
    const bool produced = chainInPieces(param, channels);
    if (remapper != nullptr)
        remapper->PostProcess(param);

    outputFile.replace(param->outputs, channels);

    // The input mute silences only the input: the output mute, the attenuation
    // and a pending fade still apply to what the chain makes of the silence.
    if (outputMuted.load())
    {
        for (int c = 0; c < channels; ++c)
            if (param->outputs[c].data != nullptr)
                vops::clear(param->outputs[c].data, param->outputs[c].count);
        return produced;
    }

    for (int c = 0; c < channels; ++c)
        vops::scale(param->outputs[c].data, outputGain, param->outputs[c].data, param->outputs[c].count);

    if (direction != 0 && channels > 0)
    {
        crossFade(*param, channels, direction);
        bypassFade.store(0.0f);
    }
    return produced;
}
} // namespace vlm::mivo
