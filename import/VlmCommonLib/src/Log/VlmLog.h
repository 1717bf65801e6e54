#pragma once

// The program's one logging call. `type` is exactly one bit of the log mask;
// a line is written only while its bit is enabled (ILogManager::addLogType).
// Callers pass their own source path and line: use VLM_LOG.
void VlmLogWithSrcLocation(unsigned type, const char* sourceFile, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Log types: one bit each.
enum VlmLogType : unsigned
{
    kVlmLogInfo = 1,      // "[INF]"
    kVlmLogError = 2,     // "[ERR]"
    kVlmLogLog = 4,       // "[LOG]"
    kVlmLogCommand = 8,   // "[CMD]"
    kVlmLogJsError = 16,  // "[JSERR]": the page's console errors
    kVlmLogJs = 32,       // "[JSLOG]": the page's console messages
    kVlmLogFuncFlow = 64, // "[FUNC_FLOW]": scope entries and exits
};

#define VLM_LOG(type, ...) VlmLogWithSrcLocation((type), __FILE__, __LINE__, __VA_ARGS__)
