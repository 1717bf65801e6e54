#pragma once

#include <string>

// Fetches an amp's background picture: https only (redirects included), the
// peer's certificate verified, at most 10 seconds and 8 MiB. The file is
// written only when the whole body arrived and is a PNG; false otherwise.
bool downloadPngBackground(const std::string& url, const std::string& path);
