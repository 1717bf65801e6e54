/*
 * Forms parameter texts and answers meter polls, with realtimeDataSize deciding for both meter
 * calls which ids exist.
 */
#include "Common/CompressorFrame.h"

#include <cstring>

CompressorFrame::CompressorFrame(const ParameterRow* table, int count, int meters)
    : FxBase(table, count), meterCount(meters)
{
}

std::wstring CompressorFrame::getParameterText(int index)
{
    if (index < 0 || index >= getNumParameters())
        return tenthsText(getParameter(index));
    return FxBase::getParameterText(index);
}

std::wstring CompressorFrame::getParameterText(int index, float value)
{
    // Must come before row(index), so that only indices inside the table reach it.
    if (index < 0 || index >= getNumParameters())
        return tenthsText(value);
    if (row(index).law.kind == LawKind::Custom)
        return customText(index, value);
    return lawText(row(index).law, value);
}

int CompressorFrame::realtimeDataSize(int dataId)
{
    // With a meterCount of 0, as BlueCompFrame passes, even id 0 gives size 0 and getRealtimeData
    // returns false.
    return dataId >= 0 && dataId < meterCount ? static_cast<int>(sizeof(float)) : 0;
}

bool CompressorFrame::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    if (buffer == nullptr || bufferSize < static_cast<int>(sizeof(float)) || realtimeDataSize(dataId) == 0)
        return false;
    const float reading = meterReading(dataId);
    // Copied bytewise, since the untyped buffer may not be aligned for a float.
    std::memcpy(buffer, &reading, sizeof reading);
    return true;
}

float CompressorFrame::meterReading(int)
{
    return 0.0f;
}
