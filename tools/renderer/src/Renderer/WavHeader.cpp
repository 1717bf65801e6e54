/*
 * Checks a WAV file's structure without decoding any audio, by walking its chunks from the first
 * one after the 12-byte head. Each chunk's claimed size is compared with the bytes left in the
 * file before it is used or skipped. The walk collects the channel count and audio size into
 * `layout`, which counts only when the check returns true. Both a format and a data chunk must
 * have been seen by the end.
 */
#include "Renderer/WavHeader.h"

#include <cstring>
#include <fstream>

namespace
{
uint32_t littleEndian32(const unsigned char* p)
{
    // The top byte is widened to unsigned before its shift: as a promoted int, a value of 128 or
    // more would not fit after moving up 24 bits.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t littleEndian64(const unsigned char* p)
{
    return littleEndian32(p) | (static_cast<uint64_t>(littleEndian32(p + 4)) << 32);
}

bool readAt(std::ifstream& in, int64_t at, unsigned char* bytes, std::streamsize count)
{
    // An earlier read that hit the end leaves the stream failed, and seekg does nothing on a
    // failed stream.
    in.clear();
    in.seekg(at);
    return in.read(reinterpret_cast<char*>(bytes), count) && in.gcount() == count;
}

std::string chunkName(const unsigned char* id)
{
    std::string name;
    // Bytes outside printable ASCII become '?', so a damaged name can be quoted in an error
    // message.
    for (int i = 0; i < 4; ++i)
        name += (id[i] >= 32 && id[i] < 127) ? static_cast<char>(id[i]) : '?';
    return name;
}
} // namespace

bool checkWavHeader(const std::string& path, WavLayout& layout, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    // A file that could not be opened gets -1 here and is refused below as too short for a head.
    const int64_t fileBytes = in ? static_cast<int64_t>(in.tellg()) : -1;
    unsigned char head[12];
    if (fileBytes < 12 || !readAt(in, 0, head, 12) || std::memcmp(head + 8, "WAVE", 4) != 0
        || (std::memcmp(head, "RIFF", 4) != 0 && std::memcmp(head, "RF64", 4) != 0))
    {
        error = "not a WAV file";
        return false;
    }
    const bool rf64 = std::memcmp(head, "RF64", 4) == 0;
    uint64_t rf64AudioBytes = 0;
    bool formatSeen = false;
    bool audioSeen = false;
    int64_t at = 12;
    for (int count = 0; at + 8 <= fileBytes; ++count)
    {
        // Bounds the walk for a file packed with tiny chunks; exactly kMaxWavChunks are accepted,
        // and one more is an error.
        if (count == kMaxWavChunks)
        {
            error = "more than " + std::to_string(kMaxWavChunks) + " chunks in the header";
            return false;
        }
        unsigned char chunk[8];
        if (!readAt(in, at, chunk, 8))
            break;
        const std::string name = chunkName(chunk);
        uint64_t size = littleEndian32(chunk + 4);
        // Never negative, because the loop requires 8 bytes at `at`; the unsigned comparisons
        // below depend on that.
        const int64_t room = fileBytes - at - 8;
        if (name == "data")
        {
            // An RF64 file's data size stands in its ds64 chunk.
            if (rf64 && size == 0xffffffffu)
                size = rf64AudioBytes;
            if (size > static_cast<uint64_t>(room))
            {
                error = "the header claims " + std::to_string(size) + " bytes of audio, but the file ends after "
                        + std::to_string(room);
                return false;
            }
            audioSeen = true;
            layout.audioBytes = static_cast<int64_t>(size);
        }
        else if (size > static_cast<uint64_t>(room))
        {
            error = "the header's \"" + name + "\" chunk claims " + std::to_string(size)
                    + " bytes, but the file ends after " + std::to_string(room);
            return false;
        }
        else if (name == "fmt ")
        {
            unsigned char format[16];
            if (size < 16 || !readAt(in, at + 8, format, 16))
            {
                error = "the header's format chunk is too short";
                return false;
            }
            layout.channels = format[2] | (format[3] << 8);
            if (layout.channels < 1 || layout.channels > 2)
            {
                error = "the input has " + std::to_string(layout.channels) + " channels; the engine takes one or two";
                return false;
            }
            formatSeen = true;
        }
        else if (name == "ds64" && rf64 && size >= 28)
        {
            unsigned char sizes[16];
            if (!readAt(in, at + 8, sizes, 16))
                break;
            // The data size is the second 64-bit field of ds64, after the RIFF size. It is used
            // when the data chunk's own size is the 0xffffffff marker.
            rf64AudioBytes = littleEndian64(sizes + 8);
        }
        // Chunks are padded to an even length: one of 5 bytes at 12 puts the next at 12 + 8 + 5 +
        // 1 = 26. The size was checked against the room left, so the cast cannot overflow.
        at += 8 + static_cast<int64_t>(size) + static_cast<int64_t>(size & 1);
    }
    if (!formatSeen || !audioSeen)
    {
        error = formatSeen ? "no audio in the file" : "no format chunk in the header";
        return false;
    }
    return true;
}
