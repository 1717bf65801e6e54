#pragma once

#include <array>
#include <cstdint>
#include <string>

// The device's 84-byte firmware information record; multi-byte fields are
// little-endian. Firmware images carry a copy of it at kImageRecordOffset.
struct tagFirmwareInfo
{
    static constexpr int kSize = 84;
    static constexpr int kSectorCount = 8;
    static constexpr int kImageRecordOffset = 1024;

    struct Sector
    {
        uint32_t words = 0; // size in 32-bit words
        uint32_t checksum = 0;
    };

    std::array<char, 4> name{}; // shorter names end in zero bytes
    std::array<uint8_t, 4> bootloaderVersion{};
    std::array<uint8_t, 4> firmwareVersion{};
    std::array<uint8_t, 4> reserved{};
    uint32_t imageChecksum = 0;
    std::array<Sector, kSectorCount> sectors{};

    // The name's first 4 characters up to the first zero.
    std::string Name() const;

    // bytes must hold kSize bytes.
    static tagFirmwareInfo FromBytes(const uint8_t* bytes);
    std::array<uint8_t, kSize> ToBytes() const;
};

// Reads the firmware version an image file carries (the 4 bytes at 1032);
// false when the file cannot be read or is too short to hold them.
bool GetFwVersionFromBinary(const std::string& path, uint8_t version[4]);
