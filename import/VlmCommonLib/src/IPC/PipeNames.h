#pragma once

#include <string_view>

namespace vlm::ipc
{
// Whole, valid UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates, nothing past U+10FFFF.
bool isValidUtf8(std::string_view text);

// A pipe name from outside (a client's "ClientPipeName"): valid UTF-8, one
// plain file name, short enough for a socket address. Checked before the
// name becomes a juce::String, whose UTF-8 reading trusts its input.
bool isUsablePipeName(std::string_view name);
} // namespace vlm::ipc
