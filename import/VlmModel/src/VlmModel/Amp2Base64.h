#pragma once

#include <string>
#include <vector>

// Base64 text to bytes through the base64 library's decoder; characters
// outside the alphabet are skipped, as that decoder does.
std::vector<unsigned char> amp2_base64_decode(const std::string& text);
