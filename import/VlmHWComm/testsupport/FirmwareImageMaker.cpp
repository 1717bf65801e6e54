/*
 * Builds a repeatable firmware image: pseudo-random bytes from the seed, then the information
 * record laid over them, then the checksums. Sealing reads the sector sizes back out of the image,
 * so the record has to be in place first.
 */
#include "FirmwareImageMaker.h"

#include "firmware/FirmwareImageCheck.h"
#include "firmware/FirmwareInfo.h"

#include <algorithm>
#include <cstring>

std::vector<uint8_t> MakeFirmwareImage(const FirmwareImageRecipe& recipe)
{
    constexpr uint32_t kRecordEnd = tagFirmwareInfo::kImageRecordOffset + tagFirmwareInfo::kSize;
    // Rounds up to whole words, so 4097 becomes 4100, and never ends before the record does.
    const uint32_t length = std::max<uint32_t>((recipe.length + 3) / 4 * 4, kRecordEnd);
    std::vector<uint8_t> image(length);
    uint32_t state = recipe.seed * 2654435761u + 1;
    for (uint8_t& byte : image)
    {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }

    tagFirmwareInfo info;
    // At most 4 characters are taken; a shorter name leaves the remaining bytes as the record had
    // them.
    std::memcpy(info.name.data(), recipe.name.data(), std::min<size_t>(4, recipe.name.size()));
    info.bootloaderVersion = recipe.bootloaderVersion;
    info.firmwareVersion = recipe.firmwareVersion;
    const uint32_t words = length / 4;
    const uint32_t share = words / tagFirmwareInfo::kSectorCount;
    for (int i = 0; i < tagFirmwareInfo::kSectorCount; ++i)
    {
        const bool last = i + 1 == tagFirmwareInfo::kSectorCount;
        // The last sector takes the remainder: 4100 bytes are 1025 words, so with eight sectors
        // seven get 128 and the last 129.
        info.sectors[i].words = last ? words - share * (tagFirmwareInfo::kSectorCount - 1) : share;
    }
    const auto record = info.ToBytes();
    std::copy(record.begin(), record.end(), image.begin() + tagFirmwareInfo::kImageRecordOffset);
    SealFirmwareImage(image);
    return image;
}

// The image must reach at least to the record's end. Sectors follow each other from byte 0 without
// gaps, and after changing image bytes this has to be called again.
void SealFirmwareImage(std::vector<uint8_t>& image)
{
    uint8_t* recordBytes = image.data() + tagFirmwareInfo::kImageRecordOffset;
    tagFirmwareInfo info = tagFirmwareInfo::FromBytes(recordBytes);
    const uint32_t length = static_cast<uint32_t>(image.size());
    uint32_t begin = 0;
    for (auto& sector : info.sectors)
    {
        // The 64-bit product keeps a large word count from wrapping, and the limit keeps a sector
        // inside the image.
        const uint32_t end = static_cast<uint32_t>(std::min<uint64_t>(begin + uint64_t{sector.words} * 4, length));
        sector.checksum = FirmwareWordSum(image.data(), begin, end);
        begin = end;
    }
    info.imageChecksum = FirmwareWordSum(image.data(), 0, length);
    const auto record = info.ToBytes();
    std::copy(record.begin(), record.end(), recordBytes);
}
