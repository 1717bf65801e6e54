#pragma once

#include "Core/IFxCommon.h"

// An effect that can do the heavy part of a coming setParameter(index, value)
// ahead: the editing thread calls prepareParameter without the engine lock
// (edits serialised among themselves), and it touches nothing the audio
// thread reads. The setParameter that follows adopts the result, or does
// everything itself. Kept apart from IFxCommon, whose operations and their
// order are the effect contract.
class PreparesParameters
{
public:
    virtual void prepareParameter(int index, float value) = 0;

protected:
    ~PreparesParameters() = default;
};

// Prepares on effects that can; nothing on the others.
inline void prepareParameterOf(IFxCommon& fx, int index, float value)
{
    if (auto* preparing = dynamic_cast<PreparesParameters*>(&fx))
        preparing->prepareParameter(index, value);
}
