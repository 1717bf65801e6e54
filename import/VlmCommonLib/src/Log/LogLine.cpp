/*
 * Formats one log line into a fixed buffer without allocating for the text. build writes the
 * prefix, the caller's message and the end mark in that order, each step advancing length and
 * leaving the text terminated. The type table decides the tag and whether the location appears,
 * while currentContext gathers the time and ids beforehand.
 */
#include "Log/LogLine.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{

struct TypeInfo
{
    unsigned type;
    const char* tag;
    bool hasLocation;
};

constexpr TypeInfo kTypes[] = {
    {1, "[INF]", true},     {2, "[ERR]", true},     {4, "[LOG]", true},        {8, "[CMD]", false},
    {16, "[JSERR]", false}, {32, "[JSLOG]", false}, {64, "[FUNC_FLOW]", true},
};

const TypeInfo* findType(unsigned type)
{
    // Matches the whole value, not single bits: 3 finds no row, so such a line gets an empty tag
    // but keeps its location.
    for (const TypeInfo& info : kTypes)
        if (info.type == type)
            return &info;
    return nullptr;
}

} // namespace

LogLine::Context LogLine::currentContext()
{
    Context context;
    // 12-hour form with seconds: "7 Mar 2024 9:05:03pm".
    const juce::String stamp = juce::Time::getCurrentTime().toString(true, true, true, false);
    stamp.copyToUTF8(context.timeStamp, sizeof(context.timeStamp));
    context.processId = static_cast<unsigned long>(getpid());
    context.threadId = static_cast<unsigned long long>(gettid());
    return context;
}

const char* LogLine::tagFor(unsigned type)
{
    const TypeInfo* info = findType(type);
    return info != nullptr ? info->tag : "";
}

bool LogLine::hasLocation(unsigned type)
{
    const TypeInfo* info = findType(type);
    return info == nullptr || info->hasLocation;
}

const char* LogLine::fileNameOf(const char* path)
{
    if (path == nullptr)
        return "";
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

void LogLine::build(unsigned type, const char* sourceFile, int line, const Context& context, const char* format,
                    va_list args)
{
    length = 0;
    text[0] = '\0';
    appendFormatted(kPrefixLimit, "%s[%s]", tagFor(type), context.timeStamp);
    if (hasLocation(type))
        appendFormatted(kPrefixLimit, "[%s:%d] [%lu:%llu]", fileNameOf(sourceFile), line, context.processId,
                        context.threadId);

    // The prefix ends at 2041 at the latest (4096 - 2047 - 8). With 2046 message bytes and the
    // 8-byte end mark that makes 4095, which leaves one byte for the terminator.
    const int written = std::vsnprintf(text + length, kMaxMessageBytes + 1, format != nullptr ? format : "", args);
    // vsnprintf returns the length the full text would have had, so a cut message must be clamped;
    // a negative result adds nothing.
    if (written > 0)
        length += std::min(static_cast<std::size_t>(written), kMaxMessageBytes);
    text[length] = '\0';

    append(" [END*]\n");
}

void LogLine::append(const char* s)
{
    const std::size_t n = std::min(std::strlen(s), kCapacity - 1 - length);
    std::memcpy(text + length, s, n);
    length += n;
    text[length] = '\0';
}

void LogLine::appendFormatted(std::size_t limit, const char* format, ...)
{
    // Keeps the unsigned limit - length below from wrapping round.
    if (length >= limit)
        return;
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(text + length, limit - length + 1, format, args);
    va_end(args);
    if (written > 0)
        length += std::min(static_cast<std::size_t>(written), limit - length);
    text[length] = '\0';
}
