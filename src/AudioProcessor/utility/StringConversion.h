#pragma once

#include <string>

// Conversions between wide strings of 32-bit code points and UTF-8 bytes, for
// parameter texts sent to the page. They never fail: a code point above
// 0x10FFFF becomes "?", and a malformed byte sequence becomes U+FFFD.

void wstrToUtf8(const std::wstring& wide, std::string& utf8);
std::string wstrToUtf8(const std::wstring& wide);

void utf8toWStr(const std::string& utf8, std::wstring& wide);
std::wstring utf8toWStr(const std::string& utf8);
