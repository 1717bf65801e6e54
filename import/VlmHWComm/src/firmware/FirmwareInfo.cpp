/*
 * Converts the 84-byte information record between its byte layout and the struct, field by field,
 * so neither the host's byte order nor struct padding matters. FromBytes and ToBytes use the same
 * offsets and must be changed together. GetFwVersionFromBinary skips the struct and takes the four
 * version bytes straight from an image file.
 */
#include "firmware/FirmwareInfo.h"

#include <cstring>
#include <fstream>

namespace
{
uint32_t readWord(const uint8_t* bytes)
{
    // Each byte is widened to unsigned first: as a promoted int, a top byte of 0x80 or more would
    // overflow when shifted by 24.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8
           | static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void writeWord(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}
} // namespace

std::string tagFirmwareInfo::Name() const
{
    std::string text;
    for (char c : name)
    {
        if (c == '\0')
            break;
        text.push_back(c);
    }
    return text;
}

tagFirmwareInfo tagFirmwareInfo::FromBytes(const uint8_t* bytes)
{
    tagFirmwareInfo info;
    std::memcpy(info.name.data(), bytes, 4);
    std::memcpy(info.bootloaderVersion.data(), bytes + 4, 4);
    std::memcpy(info.firmwareVersion.data(), bytes + 8, 4);
    std::memcpy(info.reserved.data(), bytes + 12, 4);
    info.imageChecksum = readWord(bytes + 16);
    for (int i = 0; i < kSectorCount; ++i)
    {
        // Sector i starts at 20 + 8 * i, so sector 7 has its words at 76 and its checksum at 80,
        // ending exactly at 84.
        info.sectors[i].words = readWord(bytes + 20 + 8 * i);
        info.sectors[i].checksum = readWord(bytes + 24 + 8 * i);
    }
    return info;
}

std::array<uint8_t, tagFirmwareInfo::kSize> tagFirmwareInfo::ToBytes() const
{
    std::array<uint8_t, kSize> bytes{};
    std::memcpy(bytes.data(), name.data(), 4);
    std::memcpy(bytes.data() + 4, bootloaderVersion.data(), 4);
    std::memcpy(bytes.data() + 8, firmwareVersion.data(), 4);
    std::memcpy(bytes.data() + 12, reserved.data(), 4);
    writeWord(bytes.data() + 16, imageChecksum);
    for (int i = 0; i < kSectorCount; ++i)
    {
        writeWord(bytes.data() + 20 + 8 * i, sectors[i].words);
        writeWord(bytes.data() + 24 + 8 * i, sectors[i].checksum);
    }
    return bytes;
}

bool GetFwVersionFromBinary(const std::string& path, uint8_t version[4])
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    char bytes[4] = {};
    file.seekg(tagFirmwareInfo::kImageRecordOffset + 8);
    // A seek beyond the end shows up here as a short read, and version keeps its old contents.
    if (!file.read(bytes, 4))
        return false; // shorter than 1036 bytes
    std::memcpy(version, bytes, 4);
    return true;
}
