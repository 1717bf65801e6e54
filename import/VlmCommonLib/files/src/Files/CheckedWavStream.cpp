/*
 * Presents a wave file to the decoder as a rebuilt header followed by the file's own samples. The
 * constructor prepares the 36 leading bytes and the 8-byte data header once; read then serves each
 * position from one of four regions: the lead, zeros, the data header, or the file. Positions are
 * the same as in the real file, so sample reads need no translation. The stream keeps its own
 * position and moves the file's only when sample bytes are wanted.
 */
#include "Files/CheckedWavStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vlm::files
{
namespace
{
void putLe16(char* at, std::uint32_t value)
{
    at[0] = static_cast<char>(value & 0xff);
    at[1] = static_cast<char>((value >> 8) & 0xff);
}

// Stores the low 32 bits lowest byte first, whatever the host's byte order: 0x12345678 becomes 78
// 56 34 12.
void putLe32(char* at, std::uint64_t value)
{
    putLe16(at, static_cast<std::uint32_t>(value & 0xffff));
    putLe16(at + 2, static_cast<std::uint32_t>((value >> 16) & 0xffff));
}
} // namespace

CheckedWavStream::CheckedWavStream(std::unique_ptr<juce::InputStream> source, const WavHeader& header)
    : file(std::move(source)), dataOffset(static_cast<juce::int64>(header.dataOffset)),
      length(static_cast<juce::int64>(header.dataOffset + header.dataBytes))
{
    // The check has a format chunk of 16 bytes or more before the data
    // chunk, so the data header starts at byte 36 or later and the format
    // chunk widened up to it has an even size.
    jassert(dataOffset >= kLeadBytes + 8);
    // The RIFF size leaves out its own 8-byte header, and is held at the largest 32-bit value when
    // the length exceeds the field.
    const auto riffSize =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(length) - 8, std::numeric_limits<std::uint32_t>::max());
    const std::uint32_t frameBytes = header.bytesPerFrame();
    char* at = lead.data();
    std::memcpy(at, "RIFF", 4);
    putLe32(at + 4, riffSize);
    std::memcpy(at + 8, "WAVEfmt ", 8);
    // The format chunk's body starts at byte 20 and must end where the data header begins, 8 bytes
    // before the samples. With samples at 44 the size is 16, the plain form; with samples at 100
    // it is 72, covering bytes 20 to 91.
    putLe32(at + 16, static_cast<std::uint64_t>(dataOffset) - 8 - 20);
    putLe16(at + 20, header.floatingPoint ? 3 : 1);
    putLe16(at + 22, header.channels);
    putLe32(at + 24, header.sampleRate);
    putLe32(at + 28, static_cast<std::uint64_t>(header.sampleRate) * frameBytes);
    putLe16(at + 32, frameBytes);
    putLe16(at + 34, header.bitsPerSample);
    std::memcpy(dataHead.data(), "data", 4);
    putLe32(dataHead.data() + 4, header.dataBytes);
}

juce::int64 CheckedWavStream::getTotalLength()
{
    return length;
}

bool CheckedWavStream::isExhausted()
{
    return position >= length;
}

juce::int64 CheckedWavStream::getPosition()
{
    return position;
}

bool CheckedWavStream::setPosition(juce::int64 to)
{
    // A seek outside the stream lands on its nearest end and still reports success.
    position = std::clamp<juce::int64>(to, 0, length);
    return true;
}

int CheckedWavStream::read(void* into, int size)
{
    char* out = static_cast<char*>(into);
    int done = 0;
    // One call may cross several regions, so each pass copies up to the end of the current region
    // and the next pass picks the region again.
    while (done < size && position < length)
    {
        const juce::int64 wanted = size - done;
        juce::int64 count = 0;
        if (position < kLeadBytes)
        {
            count = std::min(wanted, kLeadBytes - position);
            std::memcpy(out + done, lead.data() + position, static_cast<std::size_t>(count));
        }
        else if (position < dataOffset - 8)
        {
            count = std::min(wanted, dataOffset - 8 - position);
            std::memset(out + done, 0, static_cast<std::size_t>(count));
        }
        else if (position < dataOffset)
        {
            count = std::min(wanted, dataOffset - position);
            std::memcpy(out + done, dataHead.data() + (position - (dataOffset - 8)), static_cast<std::size_t>(count));
        }
        else
        {
            count = readFile(out + done, static_cast<int>(std::min(wanted, length - position)));
            if (count <= 0)
                break; // the file is shorter than when it was checked
        }
        done += static_cast<int>(count);
        position += count;
    }
    return done;
}

int CheckedWavStream::readFile(char* into, int size)
{
    // Serving header bytes leaves the file's position behind, so it is moved only when the two
    // differ; a failed move returns 0, which read takes as the end.
    if (file->getPosition() != position && !file->setPosition(position))
        return 0;
    return file->read(into, size);
}
} // namespace vlm::files
