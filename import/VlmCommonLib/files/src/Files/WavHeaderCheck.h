#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The check every wave reader runs before a decoder sees the file. It walks
// the RIFF/WAVE chunk headers only (no sample is read) and refuses what would
// make a decoder spin, allocate without bound or read past the file: a frame
// wider than the decoders handle, a chunk longer than the file, a chunk header
// cut by the RIFF end (a decoder reads it from the bytes after the end), a
// metadata chunk claiming more entries than it holds, a missing or empty data
// chunk.
// Pure: it answers from the bytes it is given and keeps no state.
namespace vlm::files
{
// The most channels a wave may have; the readers use the first one or two.
inline constexpr unsigned kMaxWavChannels = 8;
inline constexpr std::uint32_t kMinWavSampleRate = 8000;
inline constexpr std::uint32_t kMaxWavSampleRate = 192000;
// The metadata chunks a decoder loads into memory are held to this size.
inline constexpr std::uint32_t kMaxWavMetadataChunkBytes = 64 * 1024;
// More chunks than this is no wave anybody wrote.
inline constexpr int kMaxWavChunks = 4096;

struct WavHeader
{
    bool floatingPoint = false;
    unsigned channels = 0;
    unsigned bitsPerSample = 0;
    std::uint32_t sampleRate = 0;
    std::uint64_t dataOffset = 0; // of the first sample byte
    std::uint64_t dataBytes = 0;
    std::uint64_t frames = 0;
    unsigned bytesPerFrame() const { return channels * (bitsPerSample / 8); }
};

// What made the check refuse a file; the readers that report a wrong rate or
// bit depth apart from other faults tell these two apart.
enum class WavFault
{
    None,
    Unreadable, // the file cannot be opened or read
    NotWave,    // no RIFF/WAVE header
    Format,     // a format chunk missing, doubled, short or of a coding not read
    Channels,
    BitDepth,
    SampleRate,
    Layout,    // chunk sizes and counts that do not fit the file
    NoSamples, // no data chunk, or one without a whole frame
};

struct WavRefusal
{
    WavFault fault = WavFault::None;
    std::string reason;
};

// Copies up to `size` bytes from `offset` of the file into `into`; answers
// how many it copied (fewer only at the end of the file or on an error).
using WavByteReader = std::function<std::size_t(std::uint64_t offset, void* into, std::size_t size)>;

// True when the file of `fileSize` bytes is a wave the readers may open;
// `header` then describes it. Otherwise `refusal` says what is wrong.
bool checkWavHeader(std::uint64_t fileSize, const WavByteReader& read, WavHeader& header, WavRefusal& refusal);

// The same check on bytes in memory, and on a file on disk.
bool checkWavBytes(const void* data, std::size_t size, WavHeader& header, WavRefusal& refusal);
bool checkWavFile(const std::string& path, WavHeader& header, WavRefusal& refusal);
} // namespace vlm::files
