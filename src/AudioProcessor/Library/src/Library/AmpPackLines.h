#pragma once

#include <cstdint>
#include <istream>
#include <string>

// The lines of an amp pack file and its group markers. A pack is groups of
// three lines: the start marker, one amp record as base64 JSON, the end
// marker.
namespace vlm::library
{
inline const std::string kPackStartMarker = "----VLMPACKVLMPACKSTART----";
inline const std::string kPackEndMarker = "----VLMPACKVLMPACKEND----";

// Reads a pack one line at a time, so that a pack of thousands of amps never
// sits whole in memory. Lines end at LF, CR LF or CR; a terminator at the end
// gives one more, empty, line. An empty text has no lines.
class PackLineReader
{
public:
    explicit PackLineReader(std::istream& in) : text(*in.rdbuf()) {}

    // The next line; false when the text has no more.
    bool next(std::string& line);
    // The bytes read so far.
    std::uint64_t bytesRead() const { return read; }

private:
    std::streambuf& text;
    std::uint64_t read = 0;
    bool ended = false;
};
} // namespace vlm::library
