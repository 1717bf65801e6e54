/*
 * Owns a heap copy of a firmware record and copies it deeply; the version texts go through Get, so
 * a moved-from proxy formats the empty record.
 */
#include "ExternalDevice/FirmwareInfoProxy.h"

#include "DeviceVersion.h"

FirmwareInfoProxy::FirmwareInfoProxy(const tagFirmwareInfo& info) : info(std::make_unique<tagFirmwareInfo>(info))
{
}

FirmwareInfoProxy::FirmwareInfoProxy(const FirmwareInfoProxy& other)
    : info(std::make_unique<tagFirmwareInfo>(other.Get()))
{
}

FirmwareInfoProxy& FirmwareInfoProxy::operator=(const FirmwareInfoProxy& other)
{
    // The new record is built before the old one is released, so a failed allocation leaves this
    // proxy unchanged.
    if (this != &other)
        info = std::make_unique<tagFirmwareInfo>(other.Get());
    return *this;
}

const tagFirmwareInfo& FirmwareInfoProxy::Get() const
{
    static const tagFirmwareInfo empty;
    return info != nullptr ? *info : empty;
}

std::string FirmwareInfoProxy::GetVersionString() const
{
    return GetStrVersion(Get().firmwareVersion.data());
}

std::string FirmwareInfoProxy::GetBootloaderVersionString() const
{
    return GetStrVersion(Get().bootloaderVersion.data());
}
