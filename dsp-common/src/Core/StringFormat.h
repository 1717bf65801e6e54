#pragma once

#include <string>

// printf-style builders for display texts. Formatting follows the C locale's
// decimal point as long as the process keeps the "C" numeric locale.
std::wstring wstringWithFormat(const wchar_t* format, ...);
std::string stringWithFormat(const char* format, ...);
