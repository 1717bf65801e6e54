#pragma once

#include "VlmDeviceSession.h"
#include "firmware/FirmwareInfo.h"

#include <cstdint>
#include <string>

// A flash write's image offset: four 7-bit groups, bits 0-6 first (28 bits).
void EncodeFlashOffset(uint32_t offset, uint8_t out[4]);

// The bootloader's text requests. All run on the device's firmware session
// id, whose queue receives every bootloader reply.
class BootloaderSession : public VlmDeviceSession
{
public:
    static constexpr int kAreaSize = 512; // one half of the buffer for the message out, one for the reply

protected:
    bool StatusExchange(VlmDevice* device, int sid, uint8_t& status);
    // False with 7 when the record unpacks to fewer than 84 bytes.
    bool InfoExchange(VlmDevice* device, int sid, tagFirmwareInfo& info);
    bool WriteFlash(VlmDevice* device, int sid, const uint8_t* image, int length);
    bool SendModeSwitch(VlmDevice* device, uint8_t mode);

    // Called after each acknowledged block with the percent written.
    virtual void OnFlashProgress(VlmDevice*, int) {}

    // 8, or 10 without a firmware session id; else the id.
    int FirmwareSid(VlmDevice* device);

private:
    bool send(VlmDevice* device, int length);
    // Reads until a reply beginning with word arrives; false on a time-out
    // or a message too long for the reply area.
    int readReply(VlmDevice* device, int sid, const char* word);
    // Sends a bare request word and reads its reply: the reply's length, 0 on failure.
    int ask(VlmDevice* device, int sid, const char* request, const char* replyWord);

    uint8_t buffer[2 * kAreaSize] = {};
};

class DownloadFirmwareStatusSession : public BootloaderSession
{
public:
    bool Perform(VlmDevice* device) override;
    // 1 while the application firmware runs, 0 in the bootloader.
    uint8_t GetStatus() const { return status; }

private:
    uint8_t status = 0;
};

class DownloadFirmwareVersionSession : public BootloaderSession
{
public:
    bool Perform(VlmDevice* device) override;
    const tagFirmwareInfo& GetFirmwareInfo() const { return info; }

private:
    tagFirmwareInfo info;
};

// The whole update: to the bootloader when needed, information, every block
// of the image, back to the firmware. The image is not owned.
class FirmwareUpdateSession : public BootloaderSession
{
public:
    using ProgressCallback = void (*)(VlmDevice* device, FirmwareUpdateSession* session, int percent, void* user);
    using SwitchCallback = bool (*)(VlmDevice* device, FirmwareUpdateSession* session, void* user);

    FirmwareUpdateSession(const uint8_t* image, int length, std::string targetDeviceNamePrefix);

    void SetProgressCallback(ProgressCallback callback, void* user);
    void SetSwitchBootloaderCallback(SwitchCallback callback, void* user);
    void SetSwitchFirmwareCallback(SwitchCallback callback, void* user);
    const std::string& GetTargetDeviceNamePrefix() const { return targetPrefix; }

    bool Perform(VlmDevice* device) override;

private:
    void OnFlashProgress(VlmDevice* device, int percent) override;

    const uint8_t* image;
    int length;
    ProgressCallback progress = nullptr;
    void* progressUser = nullptr;
    SwitchCallback toBootloader = nullptr;
    void* toBootloaderUser = nullptr;
    SwitchCallback toFirmware = nullptr;
    void* toFirmwareUser = nullptr;
    const std::string targetPrefix;
};
