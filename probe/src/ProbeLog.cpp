/*
 * Turns a printf-style call into one stamped record and hands it to each registered writer.
 * VlmLogWithSrcLocation packs the arguments, the shared manager has them formatted, and the
 * writers get finished text. Writers are held by pointer and not owned.
 */
#include "ProbeLog.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
constexpr int kBufferSize = 2048;

// Built during static initialization, so constructors of static objects in other files should not
// log.
DebugOutputManager gDebugOutputManager;

unsigned long long currentThreadId()
{
    return static_cast<unsigned long long>(syscall(SYS_gettid));
}
} // namespace

ILogManager* ILogManager::shareInstance()
{
    return &gDebugOutputManager;
}

// The result points into `path` and lives only as long as it does. "src/a.cpp" gives "a.cpp";
// "src/" gives "".
const char* sourceFileName(const char* path)
{
    if (path == nullptr)
        return "";
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

std::string DefaultLogFormatter::Format(const char* file, int line, const char* format, va_list args)
{
    char buffer[kBufferSize] = {};
    // Room for 2047 bytes with the terminator: a message is cut at 2046 characters.
    vsnprintf(buffer, kBufferSize - 1, format, args);

    std::string record = "[";
    // The last argument, false, selects the 12-hour clock.
    record += juce::Time::getCurrentTime().toString(true, true, true, false).toStdString();
    record += "][";
    char ids[64];
    snprintf(ids, sizeof ids, "%d:%llu", static_cast<int>(getpid()), currentThreadId());
    record += ids;
    record += "]";
    record += buffer;

    std::memset(buffer, 0, sizeof buffer);
    snprintf(buffer, kBufferSize - 1, "\t[%s:%d]\n", sourceFileName(file), line);
    record += buffer;
    return record;
}

void JuceLogWritter::Write(const char* text)
{
    juce::Logger::writeToLog(juce::String::fromUTF8(text));
}

void JuceLogWritter::Output(const char* file, int line, const char* format, va_list args)
{
    char layout[kBufferSize] = {};
    // The specifiers are still unfilled here: "x=%d" becomes "x=%d\t[a.cpp:7]\n", and vprintf then
    // puts in the values.
    snprintf(layout, kBufferSize - 1, "%s\t[%s:%d]\n", format, sourceFileName(file), line);
    vprintf(layout, args);
}

DebugOutputManager::DebugOutputManager()
{
    AddWritter(&builtInWriter);
}

// The set ignores duplicates: a writer added twice gets each record once, and one removal is
// enough.
void DebugOutputManager::AddWritter(ILogWritter* writer)
{
    writers.insert(writer);
}

void DebugOutputManager::RemoveWritter(ILogWritter* writer)
{
    writers.erase(writer);
}

void DebugOutputManager::Output(const char* file, int line, const char* format, va_list args)
{
    // Formatted once for all writers, because a va_list cannot be read twice. The text lives only
    // until this call returns.
    const std::string record = formatter.Format(file, line, format, args);
    for (ILogWritter* writer : writers)
        writer->Write(record.c_str());
}

void VlmLogWithSrcLocation(const char* file, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ILogManager::shareInstance()->Output(file, line, format, args);
    va_end(args);
}
