#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// One log line, built in a fixed buffer on the caller's stack:
//   tag "[" time "]" ["[" file ":" line "] [" pid ":" tid "]"] message " [END*]\n"
// The location part is left out for command and page lines (types 8, 16, 32).
class LogLine
{
public:
    // A longer message keeps its first 2046 bytes.
    static constexpr std::size_t kMaxMessageBytes = 2046;

    // What a line records about when and where it was made.
    struct Context
    {
        char timeStamp[48] = {}; // local time, e.g. "7 Mar 2024 9:05:03pm"
        unsigned long processId = 0;
        unsigned long long threadId = 0; // the kernel's id of the calling thread
    };

    static Context currentContext();

    void build(unsigned type, const char* sourceFile, int line, const Context& context, const char* format,
               va_list args);

    const char* data() const { return text; }
    std::size_t size() const { return length; }

    static const char* tagFor(unsigned type);
    static bool hasLocation(unsigned type);
    // The part after the last "/", or the whole path when it has none.
    static const char* fileNameOf(const char* path);

private:
    void append(const char* s);
    void appendFormatted(std::size_t limit, const char* format, ...) __attribute__((format(printf, 3, 4)));

    static constexpr std::size_t kEndMarkLength = 8; // " [END*]\n"
    // Room for the longest message, the end mark and its terminating zero;
    // the prefix (tag, time stamp, location) gets what is left.
    static constexpr std::size_t kCapacity = 4096;
    static constexpr std::size_t kPrefixLimit = kCapacity - (kMaxMessageBytes + 1) - kEndMarkLength;

    char text[kCapacity];
    std::size_t length = 0;
};
