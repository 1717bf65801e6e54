#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Deterministic firmware images with a valid information record at 1024:
// the given name and version, eight sectors covering the image, and every
// checksum filled in. For the simulated device and the firmware tests.
struct FirmwareImageRecipe
{
    std::string name = "T3H";
    std::array<uint8_t, 4> firmwareVersion{1, 3, 0, 0};
    std::array<uint8_t, 4> bootloaderVersion{1, 0, 0, 0};
    uint32_t length = 4096; // rounded up to whole words, at least the record's end
    uint32_t seed = 1;
};

std::vector<uint8_t> MakeFirmwareImage(const FirmwareImageRecipe& recipe);

// Fills in the record's checksums for the image's current bytes and sectors.
void SealFirmwareImage(std::vector<uint8_t>& image);
