#pragma once

#include <chrono>
#include <cstddef>
#include <string>

// How "UpdateFirmware" fetches and flashes an image.
struct FirmwareSettings
{
    // Key of the user's settings document: the largest image accepted, in bytes.
    static constexpr const char* kMaxImageBytesKey = "firmwareMaxImageBytes";
    // Images are a few hundred KiB; anything far larger is not one.
    static constexpr std::size_t kDefaultMaxImageBytes = 8u << 20;

    long connectSeconds = 10;
    long transferSeconds = 300;
    // A certificate authority file trusted in place of the system's (tests only).
    std::string caFile;
    // How long the device takes to restart into its bootloader or firmware.
    std::chrono::milliseconds switchWait{5000};
};
