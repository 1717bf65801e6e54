#include "Log/DebugOutputManager.h"

#include "Log/LogLine.h"

#include <juce_core/juce_core.h>

namespace
{

// Constant-initialised and never destroyed, so logging works from static
// constructors and destructors of any translation unit, in any order.
union ManagerStorage
{
    constexpr ManagerStorage() : manager() {}
    ~ManagerStorage() {}
    DebugOutputManager manager;
};

constinit ManagerStorage storage;

} // namespace

ILogManager& ILogManager::GetInstance()
{
    return storage.manager;
}

void ILogManager::addLogType(int bits)
{
    storage.manager.addTypes(static_cast<uint32_t>(bits));
}

void DebugOutputManager::Output(unsigned type, const char* sourceFile, int line, const char* format, va_list args)
{
    if ((getEnabledTypes() & type) == 0)
        return;
    LogLine text;
    text.build(type, sourceFile, line, LogLine::currentContext(), format, args);
    juce::Logger::writeToLog(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
}
