#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Whether an image may be flashed: long enough for its information record,
// whole words, a record whose name fits the device-name pattern (and is the
// device's own when known), sectors inside the image and every checksum
// matching. The image is only read, never past its end.
struct FirmwareImageVerdict
{
    bool accepted = false;
    std::string failure; // the failed condition, empty when accepted
};

// deviceName: the firmware name of the device to be flashed, empty when not
// known (a device found in its bootloader reports none).
FirmwareImageVerdict CheckFirmwareImage(const std::vector<uint8_t>& image, const std::string& deviceName,
                                        const std::string& namePattern = "T3H|KSer|T3MN");

// The 32-bit word sum of image bytes [begin, end), leaving out the record.
uint32_t FirmwareWordSum(const uint8_t* image, uint32_t begin, uint32_t end);
