/*
 * Runs one effect class over several channels behind the interface of a single effect. The
 * constructor creates instance 0 and asks for its capability, and that answer picks the path in
 * process: one call with all channels, or each channel on its own instance. setChannels grows or
 * shrinks the instances, then looks again for a pair that can run two channels in one call.
 * Setters without a channel go to each instance, parameter getters without one ask instance 0, and
 * the data getters join the blocks of all instances. Nothing here locks, so setChannels must not
 * overlap process or the setters.
 */
#include "Lib/MultiChannelFx.h"

#include "Lib/FxRegistry.h"

#include "Core/DecoratorFx.h"
#include "Core/FxBase.h"
#include "Core/LightParameters.h"
#include "Core/PreparesBinaryData.h"
#include "Core/PreparesForBlocks.h"
#include "Core/PreparesParameters.h"

#include <cstring>
#include <stdexcept>
#include <typeinfo>

namespace DSPLib
{
namespace
{
// The effect that runs the signal of `fx`, through decorators that change only its face.
IFxCommon* signalEffectOf(IFxCommon* fx)
{
    // Decorators may be nested, so each round peels off one layer until the effect left is no
    // decorator.
    while (auto* decorator = dynamic_cast<DecoratorFx*>(fx))
    {
        // A decorator that gives null or itself ends the search and is returned as it is; without
        // the test for itself the loop would never finish.
        IFxCommon* inner = decorator->signalEffect();
        if (inner == nullptr || inner == fx)
            break;
        fx = inner;
    }
    return fx;
}
} // namespace

MultiChannelFx::MultiChannelFx(const std::string& fxid) : m_fxid(fxid)
{
    // Slot 0 stays filled from here to destruction, which is why the getters use it without a null
    // check.
    m_fxs[0] = CreateFx(fxid);
    if (m_fxs[0] == nullptr)
        throw std::invalid_argument("invalid fxid");
    // The effect writes its answer into m_capability, on which setChannels, findPairing and
    // process all branch.
    m_fxs[0]->capability(m_capability);
}

MultiChannelFx::~MultiChannelFx()
{
    // The pair pointers only refer to these instances or to effects reached through them, so they
    // need no delete of their own.
    for (int i = m_iNumBaseFxs - 1; i >= 0; --i)
        delete m_fxs[i];
}

IFxCommon* MultiChannelFx::instance(int channel) const
{
    // The limit is the instance count, not m_iChannels: an all-channel effect set to 2 channels
    // still has one instance, so channel 1 gives null.
    return (channel >= 0 && channel < m_iNumBaseFxs) ? m_fxs[channel] : nullptr;
}

ParameterRange MultiChannelFx::parameterRange(int index) const
{
    return m_fxs[0] != nullptr ? parameterRangeOf(*m_fxs[0], index) : ParameterRange{};
}

void MultiChannelFx::prepareForBlocks(int longestBlock)
{
    // Kept so that setChannels can prepare instances made later; while it is 0 that step is
    // skipped there.
    m_longestBlock = longestBlock;
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        prepareForBlocksOf(*m_fxs[i], longestBlock);
}

void MultiChannelFx::setChannels(int channels)
{
    // Refusing zero also keeps instance 0 from being deleted by the shrinking loop below.
    if (channels <= 0)
        throw std::invalid_argument("channel count must be positive");
    if (m_capability == FxCapabilityPerChannel)
    {
        if (channels > kMaxInstances)
            throw std::invalid_argument("single-channel effects support at most two channels");
        // Going from 1 to 2 channels runs this once, for i = 1; when enough instances exist it
        // does not run at all.
        for (int i = m_iNumBaseFxs; i < channels; ++i)
        {
            IFxCommon* fx = CreateFx(m_fxid);
            const int count = m_fxs[0]->getNumParameters();
            // The values come from instance 0, including those set on it alone through the
            // per-channel setParameter.
            for (int j = 0; j < count; ++j)
                fx->setParameter(j, m_fxs[0]->getParameter(j));
            fx->setBpm(bpm());
            if (m_longestBlock > 0)
                prepareForBlocksOf(*fx, m_longestBlock);
            // A new instance starts switched off; telling it "off" again would
            // fade its channel out and back in although nothing was ever on.
            if (m_bPowerOn)
                fx->powerOn(true);
            // Stored and counted only after its setup, so loops up to m_iNumBaseFxs never meet an
            // empty or half-prepared slot.
            m_fxs[i] = fx;
            m_iNumBaseFxs = i + 1;
        }
        // Going from 2 to 1 deletes slot 1 and clears it; instance 0 keeps its state.
        for (int i = m_iNumBaseFxs - 1; i >= channels; --i)
        {
            delete m_fxs[i];
            m_fxs[i] = nullptr;
        }
        m_iNumBaseFxs = channels;
    }
    m_iChannels = channels;
    // Must follow every change of instances: the old pair pointers may refer to one just deleted,
    // and a new second instance may now allow pairing.
    findPairing();
}

void MultiChannelFx::findPairing()
{
    // Cleared first, so that each early return below leaves the channels unpaired.
    m_pairLeft = nullptr;
    m_pairRight = nullptr;
    if (m_capability != FxCapabilityPerChannel || m_iNumBaseFxs != 2)
        return;
    auto* left = dynamic_cast<FxBase*>(signalEffectOf(m_fxs[0]));
    auto* right = dynamic_cast<FxBase*>(signalEffectOf(m_fxs[1]));
    // typeid compares the classes of the objects themselves, not of the pointers. Once they match,
    // asking the left one about pairing answers for both.
    if (left == nullptr || right == nullptr || typeid(*left) != typeid(*right) || !left->pairsChannels())
        return;
    m_pairLeft = left;
    m_pairRight = right;
}

bool MultiChannelFx::processPaired(const ProcessParam& param)
{
    // A one-channel block is not paired even with two instances; process then runs instance 0
    // alone.
    if (m_pairLeft == nullptr || param.iChannels < 2)
        return false;
    float* in[2] = {param.ppInputs[0], param.ppInputs[1]};
    float* out[2] = {param.ppOutputs[0], param.ppOutputs[1]};
    // One channel's buffer doubling as the other's: the channels would meet
    // each other's half-done samples, so they run one after the other.
    if (in[0] == in[1] || out[0] == out[1] || in[0] == out[1] || in[1] == out[0])
        return false;
    // Working in place, with in[0] == out[0] and in[1] == out[1], passes the test above and is
    // paired.
    m_pairLeft->processPair(*m_pairRight, in, out, param.iSamples);
    return true;
}

void MultiChannelFx::process(const ProcessParam& param)
{
    if (m_capability == FxCapabilityAllChannels)
    {
        m_fxs[0]->process(param);
        return;
    }
    if (m_capability != FxCapabilityPerChannel)
        return;
    // After a paired run the loop starts at channel 2, so that channels 0 and 1 are not processed
    // twice.
    const int first = processPaired(param) ? 2 : 0;
    for (int c = first; c < param.iChannels; ++c)
    {
        // With 2 instances and a 3-channel block, channel 2 lands here. memmove allows overlapping
        // buffers, and a negative sample count copies nothing.
        if (c >= m_iNumBaseFxs)
        {
            // More channels than instances: pass the extra ones through untouched.
            if (param.ppInputs[c] != param.ppOutputs[c])
                std::memmove(param.ppOutputs[c], param.ppInputs[c],
                             sizeof(float) * static_cast<size_t>(param.iSamples > 0 ? param.iSamples : 0));
            continue;
        }
        // The pointer tables are shifted by c, so the instance sees its own channel as channel 0.
        // The side-chain table is optional and must stay null when absent, as shifting null would
        // yield a bogus pointer.
        ProcessParam one;
        one.iChannels = 1;
        one.iSamples = param.iSamples;
        one.ppInputs = param.ppInputs + c;
        one.ppOutputs = param.ppOutputs + c;
        one.ppSideChainInputs = param.ppSideChainInputs != nullptr ? param.ppSideChainInputs + c : nullptr;
        m_fxs[c]->process(one);
    }
}

void MultiChannelFx::setParameter(int index, float value)
{
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        m_fxs[i]->setParameter(index, value);
}

void MultiChannelFx::prepareParameter(int index, float value)
{
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        prepareParameterOf(*m_fxs[i], index, value);
}

bool MultiChannelFx::isLightParameter(int index)
{
    // One refusal settles it, because setParameter writes to all instances. There is at least one
    // instance, so the answer is never true by default.
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        if (!isLightParameterOf(*m_fxs[i], index))
            return false;
    return true;
}

void MultiChannelFx::prepareBinaryData(int dataId, const void* data, int size)
{
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        prepareBinaryDataOf(*m_fxs[i], dataId, data, size);
}

void MultiChannelFx::prepareBinaryData(int dataId, const void* data, int size, int channel)
{
    if (IFxCommon* fx = instance(channel))
        prepareBinaryDataOf(*fx, dataId, data, size);
}

void MultiChannelFx::reset()
{
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        m_fxs[i]->reset();
}

void MultiChannelFx::fxOnSampleRateChanged()
{
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        m_fxs[i]->fxOnSampleRateChanged();
}

void MultiChannelFx::setBpm(float tempo)
{
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        m_fxs[i]->setBpm(tempo);
}

void MultiChannelFx::powerOn(bool on)
{
    // Remembered for setChannels, which switches on later instances only if this is true.
    m_bPowerOn = on;
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        m_fxs[i]->powerOn(on);
}

void MultiChannelFx::setSampleRate(float rate)
{
    // Two passes: every instance has the new rate before the first one is told to react to it.
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        m_fxs[i]->setSampleRate(rate);
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        m_fxs[i]->fxOnSampleRateChanged();
}

float MultiChannelFx::getParameter(int index)
{
    // Once channels have been set separately, this reports channel 0 only.
    return m_fxs[0]->getParameter(index);
}
std::wstring MultiChannelFx::getParameterText(int index)
{
    return m_fxs[0]->getParameterText(index);
}
std::wstring MultiChannelFx::getParameterText(int index, float value)
{
    return m_fxs[0]->getParameterText(index, value);
}
int MultiChannelFx::getNumParameters()
{
    return m_fxs[0]->getNumParameters();
}
std::wstring MultiChannelFx::getParameterName(int index)
{
    return m_fxs[0]->getParameterName(index);
}
IFxCommon::TypeAndValueList MultiChannelFx::getParameterTypeAndValueList(int index)
{
    return m_fxs[0]->getParameterTypeAndValueList(index);
}
float MultiChannelFx::bpm()
{
    return m_fxs[0]->bpm();
}

void MultiChannelFx::capability(FxCapability& cap)
{
    // Whatever the wrapped class reported, this object takes all channels in one process call and
    // splits them itself.
    cap = FxCapabilityAllChannels;
}

int MultiChannelFx::realtimeDataSize(int dataId)
{
    int total = 0;
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        total += m_fxs[i]->realtimeDataSize(dataId);
    return total;
}

int MultiChannelFx::getBinaryDataSize(int dataId)
{
    int total = 0;
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        total += m_fxs[i]->getBinaryDataSize(dataId);
    return total;
}

bool MultiChannelFx::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    // The size must match the sum exactly; a larger buffer is refused too.
    if (buffer == nullptr || bufferSize != realtimeDataSize(dataId))
        return false;
    bool ok = true;
    auto* out = static_cast<unsigned char*>(buffer);
    for (int i = 0; i < m_iNumBaseFxs; ++i)
    {
        const int size = m_fxs[i]->realtimeDataSize(dataId);
        // The call stands before && ok, so a failure in one instance does not stop the others from
        // writing their part.
        ok = m_fxs[i]->getRealtimeData(dataId, out, size) && ok;
        // With two instances of 512 bytes each, the buffer is 1024 bytes and instance 1 writes
        // from offset 512.
        out += size;
    }
    return ok;
}

bool MultiChannelFx::getBinaryData(int dataId, void* buffer, int bufferSize)
{
    if (buffer == nullptr || bufferSize != getBinaryDataSize(dataId))
        return false;
    bool ok = true;
    auto* out = static_cast<unsigned char*>(buffer);
    for (int i = 0; i < m_iNumBaseFxs; ++i)
    {
        const int size = m_fxs[i]->getBinaryDataSize(dataId);
        ok = m_fxs[i]->getBinaryData(dataId, out, size) && ok;
        out += size;
    }
    return ok;
}

bool MultiChannelFx::setBinaryData(int dataId, void* data, int size)
{
    bool ok = true;
    // Each instance gets the whole block, not a slice, unlike getBinaryData, which lays the
    // instances' blocks end to end.
    for (int i = 0; i < m_iNumBaseFxs; ++i)
        ok = m_fxs[i]->setBinaryData(dataId, data, size) && ok;
    return ok;
}

void MultiChannelFx::setParameter(int index, float value, int channel)
{
    if (IFxCommon* fx = instance(channel))
        fx->setParameter(index, value);
}

float MultiChannelFx::getParameter(int index, int channel)
{
    IFxCommon* fx = instance(channel);
    return fx != nullptr ? fx->getParameter(index) : 0.0f;
}

// The type of the second argument picks the overload: getParameterText(3, 1) asks channel 1,
// getParameterText(3, 1.0f) formats the value 1.0 on instance 0.
std::wstring MultiChannelFx::getParameterText(int index, int channel)
{
    IFxCommon* fx = instance(channel);
    return fx != nullptr ? fx->getParameterText(index) : std::wstring();
}

std::wstring MultiChannelFx::getParameterText(int index, int channel, float value)
{
    IFxCommon* fx = instance(channel);
    return fx != nullptr ? fx->getParameterText(index, value) : std::wstring();
}

bool MultiChannelFx::getRealtimeData(int dataId, void* buffer, int bufferSize, int channel)
{
    IFxCommon* fx = instance(channel);
    // No size check here: the buffer size goes to the effect as given, and an unknown channel
    // gives false.
    return fx != nullptr && fx->getRealtimeData(dataId, buffer, bufferSize);
}

int MultiChannelFx::realtimeDataSize(int dataId, int channel)
{
    IFxCommon* fx = instance(channel);
    return fx != nullptr ? fx->realtimeDataSize(dataId) : 0;
}

bool MultiChannelFx::getBinaryData(int dataId, void* buffer, int bufferSize, int channel)
{
    IFxCommon* fx = instance(channel);
    return fx != nullptr && fx->getBinaryData(dataId, buffer, bufferSize);
}

int MultiChannelFx::getBinaryDataSize(int dataId, int channel)
{
    IFxCommon* fx = instance(channel);
    return fx != nullptr ? fx->getBinaryDataSize(dataId) : 0;
}

bool MultiChannelFx::setBinaryData(int dataId, void* data, int size, int channel)
{
    IFxCommon* fx = instance(channel);
    return fx != nullptr && fx->setBinaryData(dataId, data, size);
}
} // namespace DSPLib
