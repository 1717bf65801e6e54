/*
 * Talks to a device's bootloader in SysEx messages that start with a request word, and builds
 * three sessions on these exchanges: status, information and the complete update. Requests are
 * written to the first half of the shared buffer and replies to the second, so a reply has to be
 * evaluated before the next exchange overwrites it. Each Perform first gets the firmware session
 * id, then runs its exchanges in order and leaves a result code for the caller.
 */
#include "firmware/FirmwareSessions.h"

#include "VlmDevice.h"
#include "VlmQueue.h"
#include "VlmSysEx.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint8_t kStart = 0xF0;
constexpr uint8_t kEnd = 0xF7;
constexpr int kBlockSize = 256;
constexpr int kFlashWriteLength = 310;

int putWord(uint8_t* out, const char* word)
{
    const int length = static_cast<int>(std::strlen(word));
    out[0] = kStart;
    std::memcpy(out + 1, word, static_cast<size_t>(length));
    return 1 + length;
}

bool hasWord(const uint8_t* message, int length, const char* word)
{
    const int wordLength = static_cast<int>(std::strlen(word));
    // The 2 extra bytes are the start and end bytes. Testing the length first keeps the comparison
    // inside the message.
    return length >= wordLength + 2 && std::memcmp(message + 1, word, static_cast<size_t>(wordLength)) == 0;
}
} // namespace

void EncodeFlashOffset(uint32_t offset, uint8_t out[4])
{
    // SysEx data bytes must stay below 0x80, hence 7 bits per byte. Offset 256 becomes 0, 2, 0, 0,
    // since 256 >> 7 is 2.
    for (int group = 0; group < 4; ++group)
        out[group] = static_cast<uint8_t>(offset >> (7 * group) & 0x7F);
}

int BootloaderSession::FirmwareSid(VlmDevice* device)
{
    if (device == nullptr)
    {
        SetResultCode(kVlmResultNoDevice);
        return -1;
    }
    const int sid = device->GetFirmwareSid();
    if (sid < 0)
        SetResultCode(kVlmResultNoSessionId);
    return sid;
}

bool BootloaderSession::send(VlmDevice* device, int length)
{
    return device->Send(buffer, length) != -1;
}

int BootloaderSession::readReply(VlmDevice* device, int sid, const char* word)
{
    uint8_t* reply = buffer + kAreaSize;
    const int timeout = DeviceTimings::millis(device->GetTimings().replyTimeout);
    // Messages that begin with another word are dropped, and the next read gets the full timeout
    // again, so the limit applies to each read and not to the whole wait.
    for (;;)
    {
        const int length = device->ReadNext(sid, reply, kAreaSize, timeout);
        if (length == VlmQueue::kTimedOut || length == VlmQueue::kTooLong)
            return 0;
        if (length > 0 && hasWord(reply, length, word))
            return length;
    }
}

int BootloaderSession::ask(VlmDevice* device, int sid, const char* request, const char* replyWord)
{
    int length = putWord(buffer, request);
    buffer[length++] = kEnd;
    return send(device, length) ? readReply(device, sid, replyWord) : 0;
}

bool BootloaderSession::StatusExchange(VlmDevice* device, int sid, uint8_t& status)
{
    // The word fills bytes 1 to 11, which puts the status at byte 12 and makes 13 the shortest
    // usable reply.
    if (ask(device, sid, "GetFwStatus", "RetFwStatus") < 13)
        return false;
    status = buffer[kAreaSize + 12];
    return true;
}

bool BootloaderSession::InfoExchange(VlmDevice* device, int sid, tagFirmwareInfo& info)
{
    const int replyLength = ask(device, sid, "GetFwInfo", "RetFwInfo");
    if (replyLength < 11)
        return false;
    const uint8_t* reply = buffer + kAreaSize;
    // The packed record runs from byte 10, just after the word, up to the first end byte, which
    // must not be unpacked with it.
    const int packedEnd = static_cast<int>(std::find(reply + 10, reply + replyLength, kEnd) - reply);
    uint8_t record[kAreaSize] = {};
    const uint32_t unpacked =
        VlmSysEx::SetupGeneralDataFromMidiData(reply + 10, record, static_cast<uint32_t>(packedEnd - 10));
    if (unpacked < tagFirmwareInfo::kSize)
    {
        SetResultCode(kVlmResultReplyLength);
        return false;
    }
    info = tagFirmwareInfo::FromBytes(record);
    return true;
}

bool BootloaderSession::SendModeSwitch(VlmDevice* device, uint8_t mode)
{
    int length = putWord(buffer, "SetFwStatus");
    // The mode goes out as a plain data byte, so it must be below 0x80. No reply is awaited here.
    buffer[length++] = mode;
    buffer[length++] = kEnd;
    return send(device, length);
}

// Sends the image in blocks of 256 bytes, each one only after the previous block was acknowledged.
// The last block is padded with zeros: 600 bytes go out at offsets 0, 256 and 512, the last with
// 88 image bytes, and report 42, 85 and 100 percent. A length of 0 sends nothing and succeeds.
bool BootloaderSession::WriteFlash(VlmDevice* device, int sid, const uint8_t* image, int length)
{
    int offset = 0;
    while (offset < length)
    {
        const int count = std::min(kBlockSize, length - offset);
        uint8_t block[kBlockSize + 1] = {};
        std::memcpy(block, image + offset, static_cast<size_t>(count));
        uint8_t sum = 0;
        for (int i = 0; i < count; ++i)
            sum = static_cast<uint8_t>(sum + block[i]);
        // The byte sum modulo 256 travels as the 257th byte; the zero padding would not change it.
        block[kBlockSize] = sum;

        int at = putWord(buffer, "WriteFlash");
        EncodeFlashOffset(static_cast<uint32_t>(offset), buffer + at);
        at += 4;
        at += static_cast<int>(VlmSysEx::SetupMidiDataFromGeneralData(buffer + at, block, kBlockSize + 1));
        buffer[at++] = kEnd;
        // Padding makes every message equally long: 1 start byte, 10 for the word, 4 for the
        // offset, 294 for the 257 block bytes in 7-bit form and 1 end byte give 310. Any other
        // length is not sent.
        if (at != kFlashWriteLength || !send(device, at))
            return false;
        // The word ends at byte 13; byte 18 must be 1 for the block to count as written.
        if (readReply(device, sid, "RetWriteFlash") < 19 || buffer[kAreaSize + 18] != 1)
            return false;
        offset += count;
        // The 64-bit product keeps offset * 100 from overflowing an int, which would happen from
        // about 21 MB on.
        OnFlashProgress(device, static_cast<int>(std::min<int64_t>(int64_t{offset} * 100 / length, 100)));
    }
    return true;
}

bool DownloadFirmwareStatusSession::Perform(VlmDevice* device)
{
    const int sid = FirmwareSid(device);
    if (sid < 0)
        return false;
    if (!StatusExchange(device, sid, status))
    {
        SetResultCode(kVlmResultNoReply);
        return false;
    }
    SetResultCode(kVlmResultOk);
    return true;
}

bool DownloadFirmwareVersionSession::Perform(VlmDevice* device)
{
    const int sid = FirmwareSid(device);
    if (sid < 0)
        return false;
    // Set before the exchange, so that InfoExchange can replace it with the more specific code for
    // a record that is too short.
    SetResultCode(kVlmResultNoReply);
    if (!InfoExchange(device, sid, info))
        return false;
    SetResultCode(kVlmResultOk);
    return true;
}

FirmwareUpdateSession::FirmwareUpdateSession(const uint8_t* image, int length, std::string targetDeviceNamePrefix)
    : image(image), length(length), targetPrefix(std::move(targetDeviceNamePrefix))
{
}

void FirmwareUpdateSession::SetProgressCallback(ProgressCallback callback, void* user)
{
    progress = callback;
    progressUser = user;
}

void FirmwareUpdateSession::SetSwitchBootloaderCallback(SwitchCallback callback, void* user)
{
    toBootloader = callback;
    toBootloaderUser = user;
}

void FirmwareUpdateSession::SetSwitchFirmwareCallback(SwitchCallback callback, void* user)
{
    toFirmware = callback;
    toFirmwareUser = user;
}

void FirmwareUpdateSession::OnFlashProgress(VlmDevice* device, int percent)
{
    if (progress != nullptr)
        progress(device, this, percent, progressUser);
}

// The steps depend on their order: blocks are written only after the device has left its
// application firmware and answered the information request. A failure ends the sequence where it
// stands, with a code naming the step, and does not send the switch back to the firmware.
bool FirmwareUpdateSession::Perform(VlmDevice* device)
{
    const int sid = FirmwareSid(device);
    if (sid < 0)
        return false;
    auto fail = [this](int code) {
        SetResultCode(code);
        return false;
    };
    uint8_t status = 0;
    if (!StatusExchange(device, sid, status))
        return fail(kVlmResultFwStatus);
    if (status == 1)
    {
        if (!SendModeSwitch(device, 0))
            return fail(kVlmResultFwSend);
        // The callback runs after the switch was sent and before the next request, and can stop
        // the update by returning false.
        if (toBootloader != nullptr && !toBootloader(device, this, toBootloaderUser))
            return fail(kVlmResultFwBootloaderRefused);
    }
    tagFirmwareInfo info;
    // Only the success of this exchange counts here; the record itself is not evaluated.
    if (!InfoExchange(device, sid, info))
        return fail(kVlmResultFwInfo);
    if (!WriteFlash(device, sid, image, image != nullptr ? length : 0))
        return fail(kVlmResultFwFlashWrite);
    if (!SendModeSwitch(device, 1))
        return fail(kVlmResultFwSend);
    // The callback's result is ignored, because all blocks are already written.
    if (toFirmware != nullptr)
        toFirmware(device, this, toFirmwareUser);
    SetResultCode(kVlmResultOk);
    return true;
}
