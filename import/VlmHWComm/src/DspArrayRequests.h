#pragma once

#include "VlmRequestSession.h"

#include <cstdint>
#include <string>
#include <vector>

// A block parameter that is an array of floats (an impulse response), sent
// in numbered chunks of 255 bytes with a pause after each, then one
// acknowledgement.
class UploadDspArrayParameterSession : public VlmRequestSession
{
public:
    static constexpr size_t kMaxFloats = 512;
    static constexpr int64_t kTimingsPause = -1;

    // A pause below 0 takes the device's array chunk pause.
    UploadDspArrayParameterSession(int32_t fxId, int32_t index, const std::vector<float>& values,
                                   int64_t pauseMs = kTimingsPause);

    // {fx id, index, count, the first count (at most 512) floats}; empty
    // for no floats.
    static std::vector<uint8_t> MakePayload(int32_t fxId, int32_t index, const std::vector<float>& values);

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    int64_t pauseMs;
    std::vector<uint8_t> payload;
};

// The wave name, sample rate and bit depth of the impulse response just
// uploaded, as compact JSON text.
class SetIRMiscData : public VlmRequestSession
{
public:
    static constexpr size_t kMaxNameLength = 20;

    SetIRMiscData(std::string waveName, float sampleRate, int32_t bitDepth)
        : waveName(std::move(waveName)), sampleRate(sampleRate), bitDepth(bitDepth)
    {
    }

    // The text sent: styled JSON with every space and line feed removed.
    std::string MakeText() const;

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    std::string waveName;
    float sampleRate;
    int32_t bitDepth;
};
