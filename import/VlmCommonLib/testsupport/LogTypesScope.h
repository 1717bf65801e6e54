#pragma once

#include "Log/DebugOutputManager.h"

#include <cstdint>

// Keeps the process-wide log mask as it was when the scope opened: a test that
// enables log types leaves none enabled for the tests after it.
class LogTypesScope
{
public:
    LogTypesScope() : saved(manager().getEnabledTypes()) {}
    ~LogTypesScope() { manager().restoreTypes(saved); }
    LogTypesScope(const LogTypesScope&) = delete;
    LogTypesScope& operator=(const LogTypesScope&) = delete;

private:
    static DebugOutputManager& manager() { return static_cast<DebugOutputManager&>(ILogManager::GetInstance()); }
    const uint32_t saved;
};
