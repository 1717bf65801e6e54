#pragma once

#include <cstdarg>

// The log manager: turns one call of VlmLogWithSrcLocation into one line for
// the current JUCE logger.
class ILogManager
{
public:
    virtual ~ILogManager() = default;

    virtual void Output(unsigned type, const char* sourceFile, int line, const char* format, va_list args) = 0;

    // The one manager, usable from the first instruction of the program on.
    static ILogManager& GetInstance();
    // Enables more log types (ORs the bits into the mask); bits are never cleared.
    static void addLogType(int bits);
};
