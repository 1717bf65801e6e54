#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// 1: one instance per channel (the caller makes one per channel).
// 2: one instance processes every channel of a block itself.
enum FxCapability
{
    FxCapabilityPerChannel = 1,
    FxCapabilityAllChannels = 2,
};

// What every audio effect answers. Parameters are normalised floats indexed from 0.
class IFxCommon
{
public:
    // One block of audio; the descriptor does not own the buffers.
    struct ProcessParam
    {
        int32_t iChannels = 0;
        int32_t iSamples = 0;
        float** ppInputs = nullptr;
        float** ppOutputs = nullptr;
        float** ppSideChainInputs = nullptr;
        // Buffers in each of ppInputs and ppOutputs; 0 means iChannels. A
        // two-path block (A and B) needs four; the engine passes two.
        int32_t iBuffers = 0;

        int32_t bufferCount() const { return iBuffers > 0 ? iBuffers : iChannels; }
    };

    // Parameter type (0 continuous, 1 discrete choice, others effect-specific) and its values.
    using TypeAndValueList = std::pair<int, std::vector<float>>;

    virtual ~IFxCommon() = default;
    virtual void setParameter(int index, float value) = 0;
    virtual float getParameter(int index) = 0;
    virtual std::wstring getParameterText(int index) = 0;
    virtual std::wstring getParameterText(int index, float value) = 0;
    virtual int getNumParameters() = 0;
    virtual void reset() = 0;
    virtual std::wstring getParameterName(int index) = 0;
    virtual void fxOnSampleRateChanged() = 0;
    virtual void setSampleRate(float rate) = 0;
    virtual TypeAndValueList getParameterTypeAndValueList(int index) = 0;
    virtual void process(const ProcessParam& param) = 0;
    virtual void powerOn(bool on) = 0;
    virtual float bpm() = 0;
    virtual void setBpm(float tempo) = 0;
    virtual void onBpmChanged() {}
    virtual void capability(FxCapability& cap) = 0;
    virtual bool getRealtimeData(int dataId, void* buffer, int bufferSize) = 0;
    virtual int realtimeDataSize(int dataId) = 0;
    virtual bool getBinaryData(int dataId, void* buffer, int bufferSize) = 0;
    virtual int getBinaryDataSize(int dataId) = 0;
    virtual bool setBinaryData(int dataId, void* data, int size) = 0;
};
