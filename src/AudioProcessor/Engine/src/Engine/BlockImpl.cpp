#include "Engine/BlockImpl.h"

#include "Core/LibCommon.h"
#include "Engine/EngineLock.h"
#include "Engine/SigPathImpl.h"
#include "Engine/ToneMatchingInputSwitch.h"
#include "Lib/MultiChannelFx.h"
#include "Log/VlmLog.h"
#include "utility/StringConversion.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace vlm::mivo
{
namespace
{
// How often the editing side looks whether the audio thread has set the
// values it handed over: a small part of the shortest block period.
constexpr std::chrono::microseconds kSettleStep{50};
} // namespace

std::unique_ptr<IBlock> IBlock::createWithId(const std::string& id, void* systemParam)
{
    return std::make_unique<BlockImpl>(
        id, static_cast<const vlm::audioprocessor::AudioProcessor::SystemParam*>(systemParam));
}

BlockImpl::BlockImpl(const std::string& id, const SystemParam* param) : blockId(id)
{
    VLM_LOG(kVlmLogInfo, "create block of id %s", id.c_str());
    if (param != nullptr)
        setSystemParam(*param); // no effect yet: only the stored values change
    // The effect is built before anyone else can see it, outside the engine's lock.
    effect = std::make_unique<DSPLib::MultiChannelFx>(id);
    effect->setChannels(kMaxChannels);
    buildEffectAt(static_cast<float>(systemParam.sampleRate));
    readings.watch(*effect); // still the block's own: no lock
}

BlockImpl::~BlockImpl()
{
    {
        const EngineGuard guard(engineLock());
        if (owner != nullptr)
            owner->detach(this);
    }
}

void BlockImpl::buildEffectAt(float rate)
{
    {
        const EngineGuard guard(engineLock());
        if (LibCommon::sampleRate != rate)
        {
            // Building for another rate writes the process-wide rate; the
            // running effects must not see it, so the build happens under the
            // lock and the engine's rate is put back afterwards.
            const float running = LibCommon::sampleRate;
            effect->setSampleRate(rate);
            LibCommon::sampleRate = running;
            return;
        }
    }
    // Same rate: the rebuild touches only this new effect.
    effect->fxOnSampleRateChanged();
}

int BlockImpl::paramCount()
{
    // Light values change no count (the registry test holds them to it).
    const EditGuard edit(editLock());
    return effect->getNumParameters();
}

bool BlockImpl::handsOver(int index)
{
    // The tone-matching commands also switch what the block reads.
    if (index == 0 && blockId == kToneMatchingId)
        return false;
    // A block the audio thread does not play would keep them: set under the
    // lock, which then holds no block up.
    return index >= 0 && index < effect->getNumParameters() && effect->isLightParameter(index)
           && playingWatch.playing();
}

BlockImpl::EffectEdit::EffectEdit(BlockImpl& block) : guard(engineLock())
{
    block.applyHandedValues();
}

void BlockImpl::applyHandedValues()
{
    handed.applyAll([this](int index, float value) { effect->setParameter(index, value); });
}

void BlockImpl::settleHandedValues()
{
    while (!handed.allApplied())
    {
        if (!playingWatch.playing())
        {
            const EffectEdit setHere(*this);
            return;
        }
        std::this_thread::sleep_for(kSettleStep);
    }
}

void BlockImpl::setParam(int index, float given)
{
    const EditGuard edit(editLock());
    // A stored value the parameter does not take is played at its range's
    // edge, and no hook of the effect ever sees it.
    const float value = index >= 0 && index < effect->getNumParameters()
                            ? beyondRange.hold(index, given, effect->parameterRange(index))
                            : given;
    if (handsOver(index) && handed.offer(index, value))
        return;
    // The heavy design is done here while blocks keep playing; under the lock
    // the effect only adopts it. It starts from every value set before it.
    settleHandedValues();
    effect->prepareParameter(index, value);
    const EngineGuard guard(engineLock());
    const int count = effect->getNumParameters();
    if (index < 0 || index >= count)
    {
        VLM_LOG(kVlmLogLog, "try set parameter index %d out of bound (%d)", index, count);
        return;
    }
    effect->setParameter(index, value);
    if (index != 0 || blockId != kToneMatchingId)
        return;
    const auto command = toneMatchingSwitch(value);
    if (command.setsInput)
        readsGroupInputs = command.readsSignalPathInput;
    if (command.flagParam >= 0)
        effect->setParameter(command.flagParam, command.flagValue);
}

float BlockImpl::paramValue(int index)
{
    const EditGuard edit(editLock());
    const int count = effect->getNumParameters();
    if (index < 0 || index >= count)
    {
        VLM_LOG(kVlmLogLog, "try get parameter value of index %d out of bound (%d)", index, count);
        return 0.0f;
    }
    settleHandedValues();
    return beyondRange.given(index, effect->getParameter(index));
}

std::string BlockImpl::paramValueString(int index)
{
    std::wstring text;
    {
        const EditGuard edit(editLock());
        if (index < 0 || index >= effect->getNumParameters())
        {
            VLM_LOG(kVlmLogLog, "try get param value string, index %d out of bound", index);
            return "!!!";
        }
        settleHandedValues();
        text = effect->getParameterText(index);
    }
    return wstrToUtf8(text);
}

std::pair<float, float> BlockImpl::paramRange(int index)
{
    const ParameterRange range = effect->parameterRange(index);
    return {range.low, range.high};
}

bool BlockImpl::isActive()
{
    // Written under the engine lock, which holds the edit lock too.
    const EditGuard edit(editLock());
    return active;
}

void BlockImpl::activate()
{
    const EffectEdit change(*this);
    effect->powerOn(true);
    Activate();
}

void BlockImpl::deactivate()
{
    const EffectEdit change(*this);
    effect->powerOn(false);
    Deactivate();
}

bool BlockImpl::getRealtimeData(int dataId, void* data, int size)
{
    if (dataId == kSpectrumDataId)
        return data != nullptr && spectrumInto(*static_cast<AutoBuffer*>(data));
    if (readings.watches(dataId))
        return readings.read(dataId, data, size);
    // A reading larger than a meter (the tone-matching magnitudes) or an id
    // the effect does not read.
    const EffectEdit change(*this);
    return effect->getRealtimeData(dataId, data, size);
}

int BlockImpl::realtimeDataSize(int dataId)
{
    if (dataId == kSpectrumDataId)
        return spectrumBins();
    if (readings.watches(dataId))
        return readings.size(dataId);
    const EffectEdit change(*this);
    return effect->realtimeDataSize(dataId);
}

int BlockImpl::spectrumBins()
{
    const std::lock_guard<std::mutex> lock(spectrumMutex);
    return BlockSpectrum::binCount(captures.latest().count);
}

bool BlockImpl::spectrumInto(AutoBuffer& out)
{
    // The latest capture is the reader's own until it takes a newer one: the
    // transform reads it in place, and the audio thread never waits.
    const std::lock_guard<std::mutex> lock(spectrumMutex);
    const SpectrumCapture& capture = captures.latest();
    if (capture.count == 0)
        return false;
    spectrum.compute(capture.samples, capture.count, out);
    return true;
}

bool BlockImpl::getBinaryData(int dataId, void* data, int size)
{
    const EffectEdit change(*this);
    return effect->getBinaryData(dataId, data, size);
}

bool BlockImpl::getBinaryData(int dataId, void* data, int size, int channel)
{
    const EffectEdit change(*this);
    return effect->getBinaryData(dataId, data, size, channel);
}

int BlockImpl::getBinaryDataSize(int dataId)
{
    const EffectEdit change(*this);
    return effect->getBinaryDataSize(dataId);
}

int BlockImpl::getBinaryDataSize(int dataId, int channel)
{
    const EffectEdit change(*this);
    return effect->getBinaryDataSize(dataId, channel);
}

bool BlockImpl::setBinaryData(int dataId, void* data, int size)
{
    // As for a parameter: the heavy part while blocks keep playing.
    const EditGuard edit(editLock());
    settleHandedValues();
    effect->prepareBinaryData(dataId, data, size);
    const EffectEdit change(*this);
    return effect->setBinaryData(dataId, data, size);
}

bool BlockImpl::setBinaryData(int dataId, void* data, int size, int channel)
{
    const EditGuard edit(editLock());
    settleHandedValues();
    effect->prepareBinaryData(dataId, data, size, channel);
    const EffectEdit change(*this);
    return effect->setBinaryData(dataId, data, size, channel);
}

void BlockImpl::onSystemParamChanged(const SystemParam& param)
{
    if (effect == nullptr)
        return;
    const EffectEdit change(*this);
    if ((param.changes & kChannelsChanged) != 0)
    {
        VLM_LOG(kVlmLogLog, "Change fx %s channel to %d", blockId.c_str(), param.channels);
        if (param.channels <= 0)
            VLM_LOG(kVlmLogLog, "error"); // keeps the channels it has
        else
            effect->setChannels(std::min(param.channels, kMaxChannels));
    }
    if ((param.changes & kSampleRateChanged) != 0)
        effect->setSampleRate(static_cast<float>(param.sampleRate));
}

void BlockImpl::prepareForBlocks(int longestBlock)
{
    const EffectEdit change(*this);
    AudioProcessor::prepareForBlocks(longestBlock);
    for (AutoBuffer& own : ownInputs)
        own.resizeTo(longestBlock);
    if (effect != nullptr)
        effect->prepareForBlocks(longestBlock);
}

bool BlockImpl::Process(ProcessParam* param)
{
    const EngineProcessGuard guard;
    if (!guard.held())
        return false; // an edit is changing the effect: its output stays as it is
    applyHandedValues();
    playingWatch.played();
    const int channels = std::clamp(param->channels, 0, std::min(kMaxChannels, effect->channels()));
    int samples = channels > 0 ? param->inputs[0].count : 0;
    for (int c = 0; c < channels; ++c)
        samples = std::min(samples, param->outputs[c].count);

    float* inputs[kMaxChannels] = {};
    float* outputs[kMaxChannels] = {};
    float* sideChain[kMaxChannels] = {};
    const bool groupSource = readsGroupInputs && param->groupInputs != nullptr;
    for (int c = 0; c < channels; ++c)
    {
        outputs[c] = param->outputs[c].data;
        const AutoBuffer& source = groupSource ? param->groupInputs[c] : param->inputs[c];
        // The effect may ramp or scribble into its input: it works in a copy
        // unless nobody reads the caller's buffer afterwards.
        if (!groupSource && param->inputsDisposable && source.count >= samples && source.data != outputs[c])
        {
            inputs[c] = source.data;
        }
        else
        {
            float* own = ownInputs[c].growTo(param->inputs[0].count);
            const int available = std::clamp(source.count, 0, samples);
            if (available > 0)
                std::memcpy(own, source.data, sizeof(float) * static_cast<size_t>(available));
            if (available < samples)
                std::memset(own + available, 0, sizeof(float) * static_cast<size_t>(samples - available));
            inputs[c] = own;
        }
        sideChain[c] = param->groupInputs != nullptr ? param->groupInputs[c].data : nullptr;
    }

    IFxCommon::ProcessParam fx;
    fx.iChannels = channels;
    fx.iSamples = samples;
    fx.ppInputs = inputs;
    fx.ppOutputs = outputs;
    fx.ppSideChainInputs = param->groupInputs != nullptr ? sideChain : nullptr;
    if (channels > 0)
    {
        effect->process(fx);
        captureForSpectrum(param->outputs[0]);
        readings.refresh(*effect);
    }
    return true;
}

void BlockImpl::captureForSpectrum(const AutoBuffer& output)
{
    if (captureCounter++ < kCaptureInterval)
        return;
    captureCounter = 0;
    // The spectrum reads a power-of-two head: a longer block keeps its first
    // kLongestCapture samples.
    const int count = output.data != nullptr ? std::clamp(output.count, 0, kLongestCapture) : 0;
    if (count == 0)
        return;
    SpectrumCapture& capture = captures.toWrite();
    capture.count = count;
    std::memcpy(capture.samples, output.data, sizeof(float) * static_cast<size_t>(count));
    captures.publish();
}
} // namespace vlm::mivo
