#pragma once

#include "Log/ILogManager.h"

#include <atomic>
#include <cstdint>

// The log manager of the program. Lines of enabled types go to
// juce::Logger::writeToLog: the installed logger, or standard error while none
// is installed. The mask is read without a lock; it only grows, so a reader
// sees either the old or the new set of bits.
class DebugOutputManager final : public ILogManager
{
public:
    // "[INF]", "[ERR]" and "[JSERR]" lines are written from the start.
    static constexpr uint32_t kInitialTypes = 19;

    constexpr DebugOutputManager() = default;

    void Output(unsigned type, const char* sourceFile, int line, const char* format, va_list args) override;

    void addTypes(uint32_t bits) { enabledTypes.fetch_or(bits, std::memory_order_relaxed); }
    uint32_t getEnabledTypes() const { return enabledTypes.load(std::memory_order_relaxed); }
    // Puts back a mask read earlier: for test programs, which leave the
    // process as they found it. The program itself only adds bits.
    void restoreTypes(uint32_t bits) { enabledTypes.store(bits, std::memory_order_relaxed); }

private:
    std::atomic<uint32_t> enabledTypes{kInitialTypes};
};
