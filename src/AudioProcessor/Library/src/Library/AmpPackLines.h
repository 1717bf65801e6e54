#pragma once

#include <string>
#include <vector>

// The lines of an amp pack file and its group markers. A pack is groups of
// three lines: the start marker, one amp record as base64 JSON, the end
// marker.
namespace vlm::library
{
inline const std::string kPackStartMarker = "----VLMPACKVLMPACKSTART----";
inline const std::string kPackEndMarker = "----VLMPACKVLMPACKEND----";

// Splits at LF, CR LF or CR; a terminator at the end gives one more, empty,
// line. An empty text has no lines.
std::vector<std::string> splitPackLines(const std::string& text);
} // namespace vlm::library
