#pragma once

#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"

#include <cstdint>

// "mivo.BinaryDataCheck": takes a 2048-tap FIR as binary data 0 and, when it
// is a linear-phase filter (its energy in the middle of its length), makes it
// minimum phase and hands it back. The device preset code runs every stored
// matching FIR through it. Audio passes through unchanged.
class FIRDataCheck : public FxBase
{
public:
    enum Parameter
    {
        StoredOnly,
        Count
    };
    static constexpr int kTaps = 2048;
    static constexpr int kBytes = kTaps * static_cast<int>(sizeof(float));

    FIRDataCheck();

    // The minimum-phase check: when the quarter-length window from 3/8 of the
    // length holds more than three times the magnitude of the first quarter
    // (and that is not negligible), the n taps are made minimum phase in
    // place. Answers whether they were. Fewer than 4 taps are left alone.
    static bool MinimumPhaseCheck(float* taps, int n);

    int getBinaryDataSize(int dataId) override;
    bool getBinaryData(int dataId, void* buffer, int bufferSize) override;
    // Answers true only when the FIR was converted.
    bool setBinaryData(int dataId, void* data, int size) override;

protected:
    void applyParameter(int, float) override {}

private:
    int32_t hasData = 0;
    int32_t workingLength = kTaps;
    AutoBuffer taps;
};
