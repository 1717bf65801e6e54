#pragma once

#include <mutex>

namespace vlm::mivo
{
// The engine's lock. Processing holds it for a whole block; every edit of the
// engine (block parameters and power, binary data, inserting, removing and
// exchanging blocks, rate and channel changes) holds it while it changes
// anything the audio thread reads, so the two never overlap.
//
// It is one lock for the process because the effects share one process-wide
// sample rate (LibCommon::sampleRate) that building any block writes. It is
// recursive so that an edit may run nested operations (inserting a block
// passes it the path's rate) without tracking what it already holds.
std::recursive_mutex& engineLock();

using EngineGuard = std::lock_guard<std::recursive_mutex>;
} // namespace vlm::mivo
