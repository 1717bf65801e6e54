#pragma once

#include <string>

namespace vlm::files
{
// A new random id: 32 upper-case hexadecimal digits grouped 8-4-4-4-12.
std::string newUpperCaseUuid();

// The current UTC time as "%Y-%m-%dT%H:%M:%SZ" (20 characters).
std::string iso8601TimeNow();
} // namespace vlm::files
