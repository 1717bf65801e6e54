#pragma once

#include "SettingRequestBases.h"
#include "VlmDeviceRecords.h"
#include "VlmRequestSession.h"

#include <cstdint>
#include <vector>

// The slot the device plays now.
class GetCurrentPresetSlotSession : public VlmRequestSession
{
public:
    uint8_t GetType() const { return type; }
    uint8_t GetModel() const { return model; }

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    uint8_t type = 0;
    uint8_t model = 0;
};

// Head and rack devices switch presets by a plain program change
// (model + 5 x type); no session id, nothing awaited.
class SwitchPresetSession : public VlmDeviceSession
{
public:
    SwitchPresetSession(uint8_t model, uint8_t type, uint8_t channel = 0)
        : model(model), type(type), status(static_cast<uint8_t>(channel | 0xC0))
    {
    }

    bool Perform(VlmDevice* device) override;

private:
    uint8_t model;
    uint8_t type;
    uint8_t status;
};

// Mini devices switch presets by slot number.
class SwitchPresetSessionSysEx : public SysCommandRequest
{
public:
    explicit SwitchPresetSessionSysEx(uint8_t slot) : SysCommandRequest(56, slot, slot < 128) {}
};

// Back to the preset position the device's own controls show.
class SetToHwPresetPositionSession : public VlmRequestSession
{
protected:
    bool do_perform(VlmDevice* device, int sid) override;
};

// Restores the device's factory state; the caller sets the long time-out.
class FactoryResetSession : public VlmRequestSession
{
protected:
    bool do_perform(VlmDevice* device, int sid) override;
};

// The device's checksum entries for the preset identifiers asked for.
class DownloadPresetChecksumSession : public VlmRequestSession
{
public:
    explicit DownloadPresetChecksumSession(std::vector<int32_t> presetIds) : presetIds(std::move(presetIds)) {}

    const std::vector<DownloadPresetChecksumData>& GetResult() const { return result; }

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    std::vector<int32_t> presetIds;
    std::vector<DownloadPresetChecksumData> result;
};

// Writes raw bytes (at most 759) to the device's flash at an address.
class WriteFlashSession : public VlmRequestSession
{
public:
    static constexpr uint32_t kMaxLength = kPayloadCapacity - 9;

    WriteFlashSession(const uint8_t* data, uint32_t length, uint32_t address)
        : data(data), length(length), address(address)
    {
    }

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    const uint8_t* data;
    uint32_t length;
    uint32_t address;
};
