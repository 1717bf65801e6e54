#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// Wave files byte by byte, for tests of what the readers accept: valid ones
// and the hostile headers they must refuse.
namespace wavebytes
{
inline std::string le16(std::uint16_t v)
{
    return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
}

inline std::string le32(std::uint32_t v)
{
    return le16(static_cast<std::uint16_t>(v & 0xffff)) + le16(static_cast<std::uint16_t>(v >> 16));
}

struct Chunk
{
    std::string id;
    std::string body;
    // The size the header claims, when it is not the body's.
    std::optional<std::uint32_t> claimedSize = std::nullopt;
};

inline std::string formatBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    const std::uint16_t align = static_cast<std::uint16_t>(channels * (bits / 8));
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

inline Chunk format(std::uint16_t channels = 1, std::uint32_t rate = 48000, std::uint16_t bits = 16,
                    std::uint16_t tag = 1)
{
    return {"fmt ", formatBody(tag, channels, rate, bits)};
}

// A 16-bit ramp, frames x channels samples.
inline Chunk data16(int frames, int channels = 1)
{
    std::string body;
    for (int i = 0; i < frames * channels; ++i)
        body += le16(static_cast<std::uint16_t>((i * 97) & 0x7fff));
    return {"data", body};
}

// The chunks after "RIFF", size, "WAVE"; an odd body gets its pad byte.
inline std::string wave(const std::vector<Chunk>& chunks, std::optional<std::uint32_t> riffSize = std::nullopt)
{
    std::string body = "WAVE";
    for (const Chunk& c : chunks)
    {
        body += c.id + le32(c.claimedSize.value_or(static_cast<std::uint32_t>(c.body.size()))) + c.body;
        if (c.body.size() % 2 == 1)
            body += '\0';
    }
    return "RIFF" + le32(riffSize.value_or(static_cast<std::uint32_t>(body.size()))) + body;
}

// A mono 16-bit wave at 48 kHz.
inline std::string validWave(int frames = 3000, std::uint32_t rate = 48000)
{
    return wave({format(1, rate, 16), data16(frames)});
}

// 60 bytes whose header claims 8193 channels and a megabyte of samples: a
// frame wider than a decoder's buffer.
inline std::string tooManyChannels()
{
    return wave({format(8193, 48000, 16), {"data", std::string(16, '\0'), 1u << 20}});
}

// A "cue " chunk claiming 4.2 million points in a file of a few bytes.
inline std::string millionsOfCuePoints()
{
    return wave({format(), {"cue ", le32(4200000) + std::string(24, '\0'), 4 + 4200000u * 24}, data16(100)});
}

// A mono wave of two samples followed by a chunk whose header starts
// `before` bytes (1 to 7) ahead of the RIFF end: the RIFF size stops inside
// the header, and the file goes on with the rest of it and `body`.
inline std::string headerCutByTheRiffEnd(const std::string& id, std::uint32_t claimed, const std::string& body,
                                         std::uint32_t before)
{
    const std::string samples = wave({format(), data16(2)});
    return "RIFF" + le32(static_cast<std::uint32_t>(samples.size()) + before - 8) + samples.substr(8) + id
           + le32(claimed) + body;
}

// An honest "cue " chunk of one point whose header starts 3 bytes before the
// RIFF end: a decoder reads it, and the shared check refuses the cut header,
// so a reader that answers other than a refusal went around the check.
inline std::string cueHeaderCutByTheRiffEnd()
{
    return headerCutByTheRiffEnd("cue ", 28, le32(1) + std::string(24, '\0'), 3);
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}
} // namespace wavebytes
