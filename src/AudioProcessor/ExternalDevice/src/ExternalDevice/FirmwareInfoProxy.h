#pragma once

#include "firmware/FirmwareInfo.h"

#include <memory>
#include <string>

// A heap copy of one firmware information record, with its versions as text.
class FirmwareInfoProxy
{
public:
    explicit FirmwareInfoProxy(const tagFirmwareInfo& info);
    FirmwareInfoProxy(const FirmwareInfoProxy& other);
    FirmwareInfoProxy(FirmwareInfoProxy&& other) noexcept = default;
    FirmwareInfoProxy& operator=(const FirmwareInfoProxy& other);
    FirmwareInfoProxy& operator=(FirmwareInfoProxy&& other) noexcept = default;

    // The record; a moved-from proxy reads as an empty record.
    const tagFirmwareInfo& Get() const;
    // Bytes 8 to 11 and 4 to 7 of the record, in decimal joined by dots.
    std::string GetVersionString() const;
    std::string GetBootloaderVersionString() const;

private:
    std::unique_ptr<tagFirmwareInfo> info;
};
