#pragma once

#include <string>
#include <string_view>

// Base64 as the page exchanges files: the standard alphabet with "=" fill, a
// line feed after every 72 characters and one at the end. Decoding skips
// every character outside the alphabet, so line feeds are harmless.
namespace vlm::filesystem
{
std::string base64Lines(std::string_view bytes);
std::string bytesOfBase64(std::string_view text);
} // namespace vlm::filesystem
