/*
 * Checks the chunk layout and sample format of a RIFF/WAVE file and finds where its samples lie,
 * without decoding them. Walk goes through the chunks in file order by way of a reading callback
 * and stops at the first fault, which it records in the caller's refusal. checkWavBytes and
 * checkWavFile supply that callback, one from memory and one through WindowedFile, and both end in
 * checkWavHeader. The caller's header is changed only when the whole walk succeeds.
 */
#include "Files/WavHeaderCheck.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

namespace vlm::files
{
namespace
{
constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;
constexpr std::uint32_t kCuePointBytes = 24;

std::uint16_t le16(const unsigned char* p)
{
    // The low byte comes first: 0x44 0xAC gives 0xAC44, which is 44100.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t le32(const unsigned char* p)
{
    // Each byte is widened to unsigned before its shift; as an int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
           | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::string_view idOf(const unsigned char* p)
{
    // The view points into the caller's buffer and lasts no longer than it does. The length is
    // given because an id has no terminating NUL.
    return {reinterpret_cast<const char*>(p), 4};
}

// The chunk id as text, with bytes that do not print shown as "?".
std::string printable(std::string_view id)
{
    std::string text(id);
    // Where char is signed, bytes from 0x80 up are negative and are caught by the first
    // comparison.
    for (char& c : text)
        if (c < 0x20 || c > 0x7e)
            c = '?';
    return "\"" + text + "\"";
}

// The chunks a decoder reads into memory; the others it skips.
bool isLoadedMetadata(std::string_view id)
{
    // The comparison is exact: case counts, and so does the space that fills "cue " to four bytes.
    for (const char* loaded : {"bext", "smpl", "inst", "INST", "cue ", "axml", "iXML", "LIST", "acid", "Trkn"})
        if (id == loaded)
            return true;
    return false;
}

// One pass over one file. It holds references to the caller's callback and refusal, so it must not
// outlive them.
struct Walk
{
    std::uint64_t fileSize;
    const WavByteReader& read;
    WavRefusal& refusal;

    bool fail(WavFault fault, std::string why)
    {
        refusal = {fault, std::move(why)};
        return false;
    }

    bool readExactly(std::uint64_t offset, unsigned char* into, std::size_t size)
    {
        // A short read counts as a failure, so no check goes on to use bytes that were never
        // filled in.
        return read(offset, into, size) == size;
    }

    // The sub-chunks of a "LIST" "adtl" chunk: each inside its list and as
    // long as its fixed fields. A decoder reads an entry header wherever one
    // starts before the list's end, its pad byte included.
    bool checkLabelList(std::uint64_t body, std::uint64_t end, std::uint64_t padded)
    {
        // Entries start after the four-byte list type. A list of 17 bytes can hold that type and
        // one entry of 5: 4 + 8 + 5 reaches its end, and the pad byte brings the position to 18,
        // the padded end, where the loop stops.
        std::uint64_t at = body + 4;
        int count = 0;
        while (at < padded)
        {
            // Counted afresh for each list, with the same limit as the file's chunks; this bounds
            // the work a list of empty entries can cause.
            if (++count > kMaxWavChunks)
                return fail(WavFault::Layout,
                            "the label list holds more than " + std::to_string(kMaxWavChunks) + " entries");
            if (at + 8 > end)
                return fail(WavFault::Layout,
                            "a label entry header at byte " + std::to_string(at) + " is cut by the end of its list");
            unsigned char head[8];
            if (!readExactly(at, head, sizeof head))
                return fail(WavFault::Layout, "the label list cannot be read");
            const std::uint32_t size = le32(head + 4);
            const std::string_view id = idOf(head);
            if (at + 8 + size > end)
                return fail(WavFault::Layout, "label entry " + printable(id) + " of " + std::to_string(size)
                                                  + " bytes runs past the end of its list");
            // The fixed fields of "ltxt" take 20 bytes, and "labl" and "note" begin with a
            // four-byte cue point id. Other entries may be empty.
            const std::uint32_t least = id == "ltxt" ? 20 : (id == "labl" || id == "note") ? 4 : 0;
            if (size < least)
                return fail(WavFault::Layout,
                            "label entry " + printable(id) + " of " + std::to_string(size) + " bytes is too short");
            // An odd size is followed by one pad byte: an entry of 5 bytes advances by 8 + 5 + 1 =
            // 14.
            at += 8 + size + (size & 1);
        }
        return true;
    }

    // Applies the size limit to every loaded chunk, then looks inside cue and label lists, whose
    // counts and nested sizes could disagree with the chunk. run has already made sure that the
    // body lies within the file.
    bool checkMetadata(std::string_view id, std::uint64_t body, std::uint32_t size)
    {
        if (size > kMaxWavMetadataChunkBytes)
            return fail(WavFault::Layout, "the " + printable(id) + " chunk of " + std::to_string(size)
                                              + " bytes is larger than " + std::to_string(kMaxWavMetadataChunkBytes)
                                              + " bytes");
        if (id == "cue ")
        {
            unsigned char count[4];
            if (size < 4 || !readExactly(body, count, sizeof count))
                return fail(WavFault::Layout, "the \"cue \" chunk is too short");
            const std::uint32_t points = le32(count);
            // The size is at least 4 here, so the subtraction cannot wrap. A chunk of 52 bytes has
            // room for (52 - 4) / 24 = 2 points: a claim of 3 is refused, a claim of 1 passes.
            const std::uint32_t room = (size - 4) / kCuePointBytes;
            if (points > room)
                return fail(WavFault::Layout, "the \"cue \" chunk claims " + std::to_string(points)
                                                  + " cue points and holds " + std::to_string(room));
        }
        // A list too short to have a type, or of another type than "adtl", passes with the size
        // limit alone.
        if (id == "LIST" && size >= 4)
        {
            unsigned char type[4];
            if (!readExactly(body, type, sizeof type))
                return fail(WavFault::Layout, "the \"LIST\" chunk cannot be read");
            if (idOf(type) == "adtl")
                return checkLabelList(body, body + size, body + size + (size & 1));
        }
        return true;
    }

    // Copies the fields into header first and checks them afterwards, so header can hold refused
    // values when this returns false. The order of the checks decides which fault is reported when
    // there are several.
    bool readFormat(std::uint64_t body, std::uint32_t size, WavHeader& header)
    {
        if (size < 16)
            return fail(WavFault::Format, "the format chunk of " + std::to_string(size) + " bytes is too short");
        std::array<unsigned char, 40> fmt{};
        // Reads at most 40 bytes, however long the chunk is; with a shorter one the rest of the
        // array stays zero.
        if (!readExactly(body, fmt.data(), std::min<std::size_t>(size, fmt.size())))
            return fail(WavFault::Format, "the format chunk cannot be read");
        std::uint16_t tag = le16(&fmt[0]);
        header.channels = le16(&fmt[2]);
        header.sampleRate = le32(&fmt[4]);
        header.bitsPerSample = le16(&fmt[14]);
        if (tag == kExtensible)
        {
            // The sub-format's GUID: the tag in its first two bytes, then the fixed rest.
            static constexpr unsigned char kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
            // Only this form uses bytes beyond the first 16, so only here must the chunk have all
            // 40.
            if (size < 40)
                return fail(WavFault::Format,
                            "the extensible format chunk of " + std::to_string(size) + " bytes is too short");
            if (std::memcmp(&fmt[26], kGuidTail, sizeof kGuidTail) != 0)
                return fail(WavFault::Format, "the extensible format's sub-format is not PCM or float");
            // The sub-format's tag takes the place of the outer one, so the test below serves both
            // forms.
            tag = le16(&fmt[24]);
        }
        if (tag != kPcm && tag != kFloat)
            return fail(WavFault::Format, "format tag " + std::to_string(tag) + " is neither PCM (1) nor float (3)");
        header.floatingPoint = tag == kFloat;
        if (header.channels < 1 || header.channels > kMaxWavChannels)
            return fail(WavFault::Channels, std::to_string(header.channels) + " channels; a wave may have 1 to "
                                                + std::to_string(kMaxWavChannels));
        const unsigned bits = header.bitsPerSample;
        // Float is taken at 32 bits only, so a 64-bit float file is refused as a bit depth, not as
        // a format.
        const bool bitsRead = header.floatingPoint ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
        if (!bitsRead)
            return fail(WavFault::BitDepth, std::to_string(bits) + "-bit " + (header.floatingPoint ? "float" : "PCM")
                                                + " samples are not supported");
        if (header.sampleRate < kMinWavSampleRate || header.sampleRate > kMaxWavSampleRate)
            return fail(WavFault::SampleRate, "sample rate " + std::to_string(header.sampleRate) + " Hz is outside "
                                                  + std::to_string(kMinWavSampleRate) + " to "
                                                  + std::to_string(kMaxWavSampleRate) + " Hz");
        return true;
    }

    // Checks the RIFF header, then each chunk up to the end, filling header on the way. Its
    // contents count only when this returns true.
    bool run(WavHeader& header)
    {
        unsigned char riff[12];
        if (fileSize < sizeof riff || !readExactly(0, riff, sizeof riff))
            return fail(WavFault::NotWave, "the file is too short for a wave header");
        // Tested apart from the general case so that the refusal can name the format.
        if (idOf(riff) == "RF64")
            return fail(WavFault::NotWave, "RF64 waves are not supported");
        if (idOf(riff) != "RIFF" || idOf(riff + 8) != "WAVE")
            return fail(WavFault::NotWave, "not a RIFF/WAVE file");
        // A writer that counted a missing final pad byte is one byte over.
        const std::uint64_t riffEnd = 8 + static_cast<std::uint64_t>(le32(riff + 4));
        // For a file of 1000 bytes, a RIFF size of 993 gives an end of 1001 and passes; 994 is
        // refused.
        if (riffEnd > fileSize + 1)
            return fail(WavFault::Layout,
                        "the RIFF size runs " + std::to_string(riffEnd - fileSize) + " bytes past the end of the file");
        const std::uint64_t end = std::min(riffEnd, fileSize);

        bool haveFormat = false;
        bool haveData = false;
        int chunks = 0;
        std::uint64_t at = sizeof riff;
        // A decoder reads a chunk header wherever one starts before the end,
        // the bytes after the RIFF end included: a header cut by the end is
        // refused rather than skipped, so no chunk goes unchecked.
        while (at < end)
        {
            // Even an empty chunk moves the walk on by 8 bytes, so it always ends; the limit keeps
            // a large file of tiny chunks from making it long.
            if (++chunks > kMaxWavChunks)
                return fail(WavFault::Layout, "more than " + std::to_string(kMaxWavChunks) + " chunks");
            if (at + 8 > end)
                return fail(WavFault::Layout,
                            "the chunk header at byte " + std::to_string(at) + " is cut by the end of the "
                                + (end < riffEnd ? "file" : "RIFF chunk") + " at byte " + std::to_string(end));
            unsigned char head[8];
            if (!readExactly(at, head, sizeof head))
                return fail(WavFault::Layout, "a chunk header cannot be read");
            const std::string_view id = idOf(head);
            const std::uint32_t size = le32(head + 4);
            const std::uint64_t body = at + 8;
            // The sum is made in 64 bits, so a size near 4 GiB does not wrap. The limit is the
            // file's end, not the RIFF end, so a last chunk may pass the RIFF size as long as its
            // bytes exist.
            if (body + size > fileSize)
                return fail(WavFault::Layout, "the " + printable(id) + " chunk of " + std::to_string(size)
                                                  + " bytes runs past the end of the file");
            if (id == "fmt ")
            {
                // A second format chunk would overwrite the values the first one was accepted
                // with.
                if (haveFormat)
                    return fail(WavFault::Format, "more than one format chunk");
                if (!readFormat(body, size, header))
                    return false;
                haveFormat = true;
            }
            else if (id == "data")
            {
                if (!haveFormat)
                    return fail(WavFault::Layout, "the data chunk comes before the format chunk");
                if (haveData)
                    return fail(WavFault::Layout, "more than one data chunk");
                // Only the position and size are noted; the samples themselves are not read.
                header.dataOffset = body;
                header.dataBytes = size;
                haveData = true;
            }
            else if (isLoadedMetadata(id) && !checkMetadata(id, body, size))
            {
                return false;
            }
            // Chunks of other kinds are passed over by size alone. When the last chunk lacks its
            // pad byte, this lands one past the end and the loop stops.
            at = body + size + (size & 1);
        }
        if (!haveFormat)
            return fail(WavFault::Format, "no format chunk");
        if (!haveData)
            return fail(WavFault::NoSamples, "no data chunk");
        // Done after the loop, when the format is known to be accepted. The division drops an
        // incomplete last frame: with frames of 4 bytes, 10 bytes of data count as 2.
        header.frames = header.dataBytes / header.bytesPerFrame();
        if (header.frames == 0)
            return fail(WavFault::NoSamples, "the data chunk holds no samples");
        return true;
    }
};

// The walk reads many small headers, mostly forward and close together: a
// window of the file answers them without a seek and a read each, which
// for a megabyte of tiny chunks took seconds.
struct WindowedFile
{
    static constexpr std::size_t kWindowBytes = 64 * 1024;

    std::ifstream& in;
    std::vector<char> window = std::vector<char>(kWindowBytes);
    // The window holds the file's bytes from start up to, but not including, start + filled.
    // Nothing is filled at first, so the first read loads it.
    std::uint64_t start = 0;
    std::size_t filled = 0;

    std::size_t readAt(std::uint64_t offset, char* into, std::size_t count)
    {
        // A read that met the end of the file leaves the stream's fail bit set, and seekg would
        // then do nothing.
        in.clear();
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(into, static_cast<std::streamsize>(count));
        return static_cast<std::size_t>(in.gcount());
    }

    std::size_t read(std::uint64_t offset, void* into, std::size_t count)
    {
        // A request larger than the window goes straight to the file and leaves the window as it
        // is.
        if (count > window.size())
            return readAt(offset, static_cast<char*>(into), count);
        // One wanted byte outside the window is enough to reload it from offset. With bytes 0 to
        // 65535 held, reading 8 bytes at 65532 would need byte 65539, so the window then starts at
        // 65532.
        if (offset < start || offset + count > start + filled)
        {
            start = offset;
            filled = readAt(offset, window.data(), window.size());
        }
        // Near the end of the file the reload may bring fewer bytes than asked, or none; the
        // smaller count is returned, and readExactly turns it into a failure.
        const std::size_t n = offset >= start + filled ? 0 : std::min<std::uint64_t>(count, start + filled - offset);
        std::memcpy(into, window.data() + (offset - start), n);
        return n;
    }
};
} // namespace

bool checkWavHeader(std::uint64_t fileSize, const WavByteReader& read, WavHeader& header, WavRefusal& refusal)
{
    // Filled apart from the caller's header, which a refused file thus leaves as it was.
    WavHeader found;
    Walk walk{fileSize, read, refusal};
    if (!walk.run(found))
        return false;
    header = found;
    // Clears what an earlier refused file may have left in the same object.
    refusal = {};
    return true;
}

bool checkWavBytes(const void* data, std::size_t size, WavHeader& header, WavRefusal& refusal)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    const WavByteReader read = [bytes, size](std::uint64_t offset, void* into, std::size_t count) -> std::size_t {
        if (offset >= size)
            return 0;
        // The test above keeps size - offset from wrapping. Of 10 bytes, a request for 8 at offset
        // 6 gets 4.
        const std::size_t n = std::min<std::uint64_t>(count, size - offset);
        std::memcpy(into, bytes + offset, n);
        return n;
    };
    return checkWavHeader(size, read, header, refusal);
}

bool checkWavFile(const std::string& path, WavHeader& header, WavRefusal& refusal)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        refusal = {WavFault::Unreadable, "cannot open " + path};
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 when the seek failed; the cast to unsigned further down would make that an
    // enormous file size.
    if (size < 0)
    {
        refusal = {WavFault::Unreadable, "cannot read " + path};
        return false;
    }
    // Both this and the stream it refers to live until the check returns, which the callback's
    // captured reference needs.
    WindowedFile file{in};
    const WavByteReader read = [&file](std::uint64_t offset, void* into, std::size_t count) {
        return file.read(offset, into, count);
    };
    return checkWavHeader(static_cast<std::uint64_t>(size), read, header, refusal);
}
} // namespace vlm::files
