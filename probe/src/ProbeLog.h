#pragma once

#include <cstdarg>
#include <set>
#include <string>

// The probe's own small log library: one printf-style call carrying the
// caller's source location; every record is stamped with the local time, the
// process id and the thread id, and handed to every registered writer.

class ILogWritter
{
public:
    virtual ~ILogWritter() = default;
    virtual void Write(const char* text) = 0;
    virtual void Output(const char* file, int line, const char* format, va_list args) = 0;
};

class ILogFormatter
{
public:
    virtual ~ILogFormatter() = default;
    virtual std::string Format(const char* file, int line, const char* format, va_list args) = 0;
};

class ILogManager
{
public:
    virtual ~ILogManager() = default;
    virtual void AddWritter(ILogWritter* writer) = 0;
    virtual void Output(const char* file, int line, const char* format, va_list args) = 0;
    // Undoes AddWritter; a writer must be removed before it is destroyed.
    virtual void RemoveWritter(ILogWritter* writer) = 0;
    static ILogManager* shareInstance();
};

// A writer's registration for one scope: added at construction, removed at
// destruction, so that a writer never outlives its place in the manager.
class ScopedLogWritter
{
public:
    ScopedLogWritter(ILogManager& manager, ILogWritter& writer) : manager(manager), writer(writer)
    {
        manager.AddWritter(&writer);
    }
    ~ScopedLogWritter() { manager.RemoveWritter(&writer); }
    ScopedLogWritter(const ScopedLogWritter&) = delete;
    ScopedLogWritter& operator=(const ScopedLogWritter&) = delete;

private:
    ILogManager& manager;
    ILogWritter& writer;
};

// "[<time>][<pid>:<tid>]<message>\t[<file>:<line>]\n"
class DefaultLogFormatter : public ILogFormatter
{
public:
    std::string Format(const char* file, int line, const char* format, va_list args) override;
};

// Passes records to the JUCE logger (standard error when none is installed).
class JuceLogWritter : public ILogWritter
{
public:
    void Write(const char* text) override;
    // Writes a bare record (message and location only) to standard output.
    void Output(const char* file, int line, const char* format, va_list args) override;
};

class DebugOutputManager : public ILogManager
{
public:
    DebugOutputManager();
    void AddWritter(ILogWritter* writer) override;
    void Output(const char* file, int line, const char* format, va_list args) override;
    void RemoveWritter(ILogWritter* writer) override;

private:
    DefaultLogFormatter formatter;
    std::set<ILogWritter*> writers;
    JuceLogWritter builtInWriter;
};

void VlmLogWithSrcLocation(const char* file, int line, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// The part of a source path after its last '/' (the whole path when it has none).
const char* sourceFileName(const char* path);
