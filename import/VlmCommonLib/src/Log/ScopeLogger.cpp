/*
 * Brackets a scope with two log lines; nested scopes close in reverse order, so the arrows pair
 * up.
 */
#include "Log/ScopeLogger.h"

#include "Log/VlmLog.h"

ScopeLogger::ScopeLogger(const char* file, int l, const char* n) : name(n), sourceFile(file), line(l)
{
    VlmLogWithSrcLocation(kVlmLogFuncFlow, sourceFile, line, "--->\t%s", name);
}

ScopeLogger::~ScopeLogger()
{
    VlmLogWithSrcLocation(kVlmLogFuncFlow, sourceFile, line, "<---\t%s", name);
}
