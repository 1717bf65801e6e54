/*
 * Checks a firmware image against the information record it carries and returns a verdict with the
 * reason for a refusal. Size comes first, since the record is read at a fixed offset; then the
 * name, the sector sums and the sum of the whole image. The first failed test ends the check.
 */
#include "firmware/FirmwareImageCheck.h"

#include "firmware/FirmwareInfo.h"

#include <regex>

namespace
{
constexpr uint32_t kRecordBegin = tagFirmwareInfo::kImageRecordOffset;
constexpr uint32_t kRecordEnd = kRecordBegin + tagFirmwareInfo::kSize;

FirmwareImageVerdict refuse(std::string why)
{
    return {false, std::move(why)};
}
} // namespace

// Adds little-endian 32-bit words, wrapping at 32 bits. Words inside the record are skipped,
// because it holds the expected sums themselves.
uint32_t FirmwareWordSum(const uint8_t* image, uint32_t begin, uint32_t end)
{
    uint32_t sum = 0;
    for (uint32_t at = begin; at + 4 <= end; at += 4)
    {
        if (at >= kRecordBegin && at < kRecordEnd)
            continue;
        sum += static_cast<uint32_t>(image[at]) | static_cast<uint32_t>(image[at + 1]) << 8
               | static_cast<uint32_t>(image[at + 2]) << 16 | static_cast<uint32_t>(image[at + 3]) << 24;
    }
    return sum;
}

FirmwareImageVerdict CheckFirmwareImage(const std::vector<uint8_t>& image, const std::string& deviceName,
                                        const std::string& namePattern)
{
    if (image.size() < kRecordEnd)
        return refuse("image shorter than its information record");
    // The sum takes whole words only and would leave out trailing bytes.
    if (image.size() % 4 != 0)
        return refuse("image length not a multiple of 4");
    const tagFirmwareInfo info = tagFirmwareInfo::FromBytes(image.data() + kRecordBegin);
    const std::string name = info.Name();
    std::regex pattern;
    try
    {
        pattern = std::regex(namePattern);
    }
    catch (const std::regex_error&)
    {
        return refuse("device-name pattern not a regular expression");
    }
    if (!std::regex_match(name, pattern))
        return refuse("image name \"" + name + "\" outside the device-name pattern");
    // An empty deviceName skips this test, leaving only the pattern.
    if (!deviceName.empty() && name != deviceName)
        return refuse("image name \"" + name + "\" is not the device's \"" + deviceName + "\"");

    const uint32_t length = static_cast<uint32_t>(image.size());
    uint32_t begin = 0;
    for (int i = 0; i < tagFirmwareInfo::kSectorCount; ++i)
    {
        // Sectors lie back to back from offset 0. The product is taken in 64 bits: in 32,
        // 0x40000000 words times 4 would wrap to 0 and pass the range test.
        const uint64_t end = begin + uint64_t{info.sectors[i].words} * 4;
        if (end > length)
            return refuse("sector " + std::to_string(i) + " reaches past the image");
        if (FirmwareWordSum(image.data(), begin, static_cast<uint32_t>(end)) != info.sectors[i].checksum)
            return refuse("sector " + std::to_string(i) + " checksum mismatch");
        begin = static_cast<uint32_t>(end);
    }
    // Bytes behind the last sector are covered by this sum alone.
    if (FirmwareWordSum(image.data(), 0, length) != info.imageChecksum)
        return refuse("image checksum mismatch");
    return {true, {}};
}
