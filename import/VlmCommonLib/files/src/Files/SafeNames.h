#pragma once

#include <string_view>

// Checks for names that come from outside (the page, the pipe, pack files,
// devices) before they become part of a file path.
namespace vlm::files
{
// An id: 8-4-4-4-12 upper-case hexadecimal digits, as getUUID makes them.
bool isUpperCaseUuid(std::string_view text);

// One path component: non-empty, at most 255 bytes, not "." and without "/",
// "\\", "..", NUL or any other control character.
bool isSafeFileName(std::string_view name);
} // namespace vlm::files
