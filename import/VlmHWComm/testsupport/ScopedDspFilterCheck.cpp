/*
 * Connects the tone-matching filter check to the DSP library's binary data check, and disconnects
 * it on destruction.
 */
#include "ScopedDspFilterCheck.h"

#include "Lib/BinaryDataCheckRun.h"
#include "ToneMatchingFilterCheck.h"

namespace vlmhw
{
ScopedDspFilterCheck::ScopedDspFilterCheck() : ScopedDspFilterCheck(ownLock) {}

// The installed check keeps a reference to `rateLock`, so that lock must outlive this object.
ScopedDspFilterCheck::ScopedDspFilterCheck(std::recursive_mutex& rateLock)
{
    SetToneMatchingFilterCheck([&rateLock](ToneMatchingFilter& filter) {
        return DSPLib::RunBinaryDataCheck(filter.data(), kToneMatchingFilterTaps, rateLock);
    });
}

ScopedDspFilterCheck::~ScopedDspFilterCheck()
{
    SetToneMatchingFilterCheck(nullptr);
}
} // namespace vlmhw
