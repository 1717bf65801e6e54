#pragma once

// Logs "--->\t<name>" when made and "<---\t<name>" when destroyed, both as
// function-flow lines (type 64) with the same source file and line, so the
// exit line is written however the scope is left. The texts must live for
// the whole run (string literals, __func__).
class ScopeLogger
{
public:
    ScopeLogger(const char* sourceFile, int line, const char* name);
    virtual ~ScopeLogger();

    ScopeLogger(const ScopeLogger&) = delete;
    ScopeLogger& operator=(const ScopeLogger&) = delete;

private:
    const char* name;
    const char* sourceFile;
    int line;
};

#define VLM_SCOPE_LOG() ScopeLogger vlmScopeLogger_(__FILE__, __LINE__, __func__)
