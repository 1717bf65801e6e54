#pragma once

#include <cstddef>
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
// The longest amp record line read: a record holds its documents and two
// pictures of bounded size (AmpPackRecord.h), all in base64 twice over. A
// longer line is passed over unread, so that a pack of gigabytes never sits
// in memory.
constexpr std::size_t kPackLineMaxBytes = 16 * 1024 * 1024;

// Reads a pack one line at a time, so that a pack of thousands of amps never
// sits whole in memory. Lines end at LF, CR LF or CR; a terminator at the end
// gives one more, empty, line. An empty text has no lines.
class PackLineReader
{
public:
    explicit PackLineReader(std::istream& in, std::size_t maxLine = kPackLineMaxBytes)
        : text(*in.rdbuf()), longest(maxLine)
    {
    }

    // The next line; false when the text has no more. A line longer than the
    // bound comes empty, with cut() true.
    bool next(std::string& line);
    // Whether the last line was longer than the bound.
    bool cut() const { return overLong; }
    // The bytes read so far.
    std::uint64_t bytesRead() const { return read; }

private:
    std::streambuf& text;
    std::size_t longest;
    std::uint64_t read = 0;
    bool ended = false;
    bool overLong = false;
};
} // namespace vlm::library
