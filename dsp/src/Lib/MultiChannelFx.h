#pragma once

#include "Core/IFxCommon.h"
#include "Core/ParameterLaw.h"

class FxBase;

#include <string>

namespace DSPLib
{
// The face through which every effect is created and driven. Made from an
// effect id; for a single-channel class it keeps one instance per channel
// (at most two) in step, for an all-channel class one instance.
class MultiChannelFx : public IFxCommon
{
public:
    // Throws std::invalid_argument("invalid fxid") for an unknown id.
    explicit MultiChannelFx(const std::string& fxid);
    ~MultiChannelFx() override;
    MultiChannelFx(const MultiChannelFx&) = delete;
    MultiChannelFx& operator=(const MultiChannelFx&) = delete;

    void setParameter(int index, float value) override;
    // The heavy part of a coming setParameter, ahead and without the engine
    // lock (see PreparesParameters), on each instance that can.
    void prepareParameter(int index, float value);
    // Whether the audio thread may set parameter `index` itself at the start
    // of a block (see LightParameters): only when every instance says so.
    bool isLightParameter(int index);
    // The same for a coming setBinaryData (see PreparesBinaryData): on every
    // instance, or on the given channel's.
    void prepareBinaryData(int dataId, const void* data, int size);
    void prepareBinaryData(int dataId, const void* data, int size, int channel);
    float getParameter(int index) override;
    std::wstring getParameterText(int index) override;
    std::wstring getParameterText(int index, float value) override;
    int getNumParameters() override;
    void reset() override;
    std::wstring getParameterName(int index) override;
    void fxOnSampleRateChanged() override;
    void setSampleRate(float rate) override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    void process(const ProcessParam& param) override;
    void powerOn(bool on) override;
    float bpm() override;
    void setBpm(float tempo) override;
    // Also for the instances setChannels adds later.
    void prepareForBlocks(int longestBlock);
    void capability(FxCapability& cap) override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;
    bool getBinaryData(int dataId, void* buffer, int bufferSize) override;
    int getBinaryDataSize(int dataId) override;
    bool setBinaryData(int dataId, void* data, int size) override;

    // Per-channel forms: address instance `channel` directly.
    virtual void setParameter(int index, float value, int channel);
    virtual float getParameter(int index, int channel);
    virtual std::wstring getParameterText(int index, int channel);
    virtual std::wstring getParameterText(int index, int channel, float value);
    virtual bool getRealtimeData(int dataId, void* buffer, int bufferSize, int channel);
    virtual int realtimeDataSize(int dataId, int channel);
    virtual bool getBinaryData(int dataId, void* buffer, int bufferSize, int channel);
    virtual int getBinaryDataSize(int dataId, int channel);
    virtual bool setBinaryData(int dataId, void* data, int size, int channel);

    // Single-channel classes: adds instances brought level with instance 0, or
    // deletes the highest ones. Throws std::invalid_argument for a count
    // outside 1..2 (all-channel classes take any positive count).
    void setChannels(int channels);

    int channels() const { return m_iChannels; }
    int instanceCount() const { return m_iNumBaseFxs; }
    const std::string& fxid() const { return m_fxid; }
    // Where the index's knob travels, as the effect's rows say.
    ParameterRange parameterRange(int index) const;

private:
    static constexpr int kMaxInstances = 2;
    IFxCommon* instance(int channel) const;
    // Finds whether the two instances can run their channels together.
    void findPairing();
    // Channels 0 and 1 through processPair when the buffers allow it; false: not run.
    bool processPaired(const ProcessParam& param);

    FxCapability m_capability = FxCapabilityPerChannel;
    std::string m_fxid;
    int m_iChannels = 1;
    int m_iNumBaseFxs = 1;
    IFxCommon* m_fxs[kMaxInstances] = {nullptr, nullptr};
    bool m_bPowerOn = false;
    int m_longestBlock = 0; // 0: not prepared
    // Both instances (or the effects their decorators run) as FxBase of one
    // class that pairs channels; null otherwise.
    FxBase* m_pairLeft = nullptr;
    FxBase* m_pairRight = nullptr;
};
} // namespace DSPLib
