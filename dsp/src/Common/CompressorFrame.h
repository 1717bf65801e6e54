#pragma once

#include "Core/FxBase.h"

#include <string>

// The frame of the compressor family: the table-driven base plus the texts of
// given values (by the same law or custom text as the stored ones) and the
// meters the page polls, one 32-bit float per realtime id.
class CompressorFrame : public FxBase
{
public:
    // Off the table: "%1.1f" of 10 x the stored value (0), as the texts of
    // effects without texts of their own.
    std::wstring getParameterText(int index) override;
    // A given value's text, formed as the stored value's; "%1.1f" of 10 x off the table.
    std::wstring getParameterText(int index, float value) override;
    int realtimeDataSize(int dataId) override;
    // False for a null buffer, one shorter than a float, or an id without a meter.
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;

protected:
    CompressorFrame(const ParameterRow* table, int count, int meters);

    // The reading of meter `dataId` (0 .. meters - 1), in the unit the page shows.
    virtual float meterReading(int dataId);

private:
    int meterCount;
};
