/*
 * Both builders format into a fixed, zeroed stack buffer and copy it out up to the first
 * terminator, so the returned string owns its text.
 */
#include "Core/StringFormat.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>

namespace
{
constexpr int kFormatBufferLength = 2048;
}

std::wstring wstringWithFormat(const wchar_t* format, ...)
{
    wchar_t buffer[kFormatBufferLength] = {};
    va_list args;
    va_start(args, format);
    // A text that does not fit is cut at the limit.
    vswprintf(buffer, kFormatBufferLength - 1, format, args);
    va_end(args);
    buffer[kFormatBufferLength - 1] = L'\0';
    return std::wstring(buffer);
}

std::string stringWithFormat(const char* format, ...)
{
    char buffer[kFormatBufferLength] = {};
    va_list args;
    va_start(args, format);
    // The size passed, 2047, counts the terminator, so at most 2046 characters are kept.
    vsnprintf(buffer, kFormatBufferLength - 1, format, args);
    va_end(args);
    buffer[kFormatBufferLength - 1] = '\0';
    return std::string(buffer);
}
