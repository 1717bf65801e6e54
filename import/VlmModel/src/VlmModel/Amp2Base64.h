#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Base64 text to bytes through the base64 library's decoder; characters
// outside the alphabet are skipped, as that decoder does.
std::vector<unsigned char> amp2_base64_decode(const std::string& text);

// Bytes to base64 text as the base64 library's stream encoder writes it:
// standard alphabet, "=" fill, a line feed after every 72 characters and one
// at the end.
std::string amp2_base64_encode_lines(const unsigned char* data, std::size_t length);
