#pragma once

#include "Core/IFxCommon.h"

// An effect that can do the heavy part of a coming setBinaryData(dataId,
// data, size) ahead (converting a response, cutting taps): the editing thread
// calls prepareBinaryData without the engine lock (edits serialised among
// themselves), and it touches nothing the audio thread reads. The
// setBinaryData that follows adopts the result when given the same data, or
// does everything itself.
class PreparesBinaryData
{
public:
    virtual void prepareBinaryData(int dataId, const void* data, int size) = 0;

protected:
    ~PreparesBinaryData() = default;
};

// Prepares on effects that can; nothing on the others.
inline void prepareBinaryDataOf(IFxCommon& fx, int dataId, const void* data, int size)
{
    if (auto* preparing = dynamic_cast<PreparesBinaryData*>(&fx))
        preparing->prepareBinaryData(dataId, data, size);
}
