/*
 * Turns settings into payload bytes and reply bytes back into settings. The base classes call in
 * here: Build fills the payload of a set, Accept reads the reply of a get and stores what its
 * getters hand out. A false from Build refuses the argument, so range checks come before the first
 * write; Accept refuses a reply through Fail. Two gets also wrap do_perform, so that a failed
 * exchange leaves no old result behind.
 */
#include "SettingsRequests.h"

#include <json/value.h>

#include <algorithm>

bool GetDeviceNameSession::Accept(const VlmReply& reply)
{
    const auto* begin = reply.data;
    // A 5-byte reply without a zero gives a 5-character name; a 20-byte one gives 16.
    const auto* end = begin + std::min<size_t>(kMaxLength, static_cast<size_t>(reply.length));
    name.assign(begin, std::find(begin, end, 0));
    return true;
}

bool SetDeviceNameSession::Build(vlmpayload::Writer& writer) const
{
    // The cap keeps the cast to int in range. One past kPayloadCapacity is still too long, so an
    // overlong name is not trimmed to a size that fits.
    writer.Bytes(name.data(), static_cast<int>(std::min<size_t>(name.size(), kPayloadCapacity + 1)));
    writer.U8(0);
    return true;
}

bool LengthTextSet::Build(vlmpayload::Writer& writer) const
{
    // The length counts the text alone; no terminating zero follows.
    writer.U32(static_cast<uint32_t>(text.size()));
    writer.Bytes(text.data(), static_cast<int>(std::min<size_t>(text.size(), kPayloadCapacity + 1)));
    return true;
}

bool DownloadSerialNumberSession::Accept(const VlmReply& reply)
{
    const uint32_t length = vlmpayload::U32(reply.data);
    // The length rule has assured at least 4 bytes, so the difference cannot go negative. A
    // 10-byte reply allows a length of up to 6.
    if (length > static_cast<uint32_t>(reply.length - 4))
        return Fail(kVlmResultReplyLength);
    serial.assign(reply.data + 4, reply.data + 4 + length);
    return true;
}

bool DownloadOutputVolumeSession::Accept(const VlmReply& reply)
{
    if (reply.data[0] != 6)
        return Fail(kVlmResultReplyLength);
    std::copy_n(reply.data + 1, levels.size(), levels.begin());
    return true;
}

bool UploadOutputVolumeSession::Build(vlmpayload::Writer& writer) const
{
    writer.U8(static_cast<uint8_t>(levels.size()));
    writer.Bytes(levels.data(), static_cast<int>(levels.size()));
    return true;
}

bool UploadOutputVolumeSessionForMini::Build(vlmpayload::Writer& writer) const
{
    writer.U8(static_cast<uint8_t>(type));
    writer.U8(level);
    return true;
}

bool GetRealtimeVolumeSession::Accept(const VlmReply& reply)
{
    first = vlmpayload::U32(reply.data);
    second = vlmpayload::U32(reply.data + 4);
    return true;
}

bool GetRealtimeInfoSession::Accept(const VlmReply& reply)
{
    input = vlmpayload::F32(reply.data);
    output = vlmpayload::F32(reply.data + 4);
    transformer = vlmpayload::F32(reply.data + 8);
    return true;
}

bool GetFxLoopParameterSession::do_perform(VlmDevice* device, int sid)
{
    if (SettingGetRequest::do_perform(device, sid))
        return true;
    loop = FxLoopParameter{};
    return false;
}

bool GetFxLoopParameterSession::Accept(const VlmReply& reply)
{
    loop.loopEnabled = vlmpayload::U16(reply.data) != 0;
    loop.loopSetting = vlmpayload::U16(reply.data + 2);
    loop.loopValue = vlmpayload::F32(reply.data + 4);
    return true;
}

bool SetFxLoopParameterSession::Build(vlmpayload::Writer& writer) const
{
    // Without this check the cast below would send 65536 as 0.
    if (loop.loopSetting < 0 || loop.loopSetting > 0xFFFF)
        return false;
    writer.U16(loop.loopEnabled ? 1 : 0);
    writer.U16(static_cast<uint16_t>(loop.loopSetting));
    writer.F32(loop.loopValue);
    return true;
}

bool SetBypassStatusSession::Build(vlmpayload::Writer& writer) const
{
    if (status >= 2)
        return false;
    writer.U8(status);
    return true;
}

bool SetFootswitchStatusSession::Build(vlmpayload::Writer& writer) const
{
    for (int32_t value : {first, second, third})
        if (value < 0 || value > 0xFF)
            return false;
    writer.U8(static_cast<uint8_t>(first));
    writer.U8(static_cast<uint8_t>(third));
    writer.U8(static_cast<uint8_t>(second));
    return true;
}

bool GetFootswitchStatusSession::do_perform(VlmDevice* device, int sid)
{
    text.clear();
    return SettingGetRequest::do_perform(device, sid);
}

bool GetFootswitchStatusSession::Accept(const VlmReply& reply)
{
    const int count = reply.data[0];
    // Each entry takes 3 bytes after the count byte, so a count of 2 needs exactly 7 bytes.
    if (reply.length == 0 || reply.length != 3 * count + 1)
        return Fail(kVlmResultReplyLength);
    Json::Value list; // null for no entries
    for (int i = 0; i < count; ++i)
    {
        const uint8_t* entry = reply.data + 1 + 3 * i;
        Json::Value item(Json::objectValue);
        item["footswitch"] = entry[0];
        item["type"] = entry[1];
        item["model"] = entry[2];
        // The first append turns the null value into an array; with a count of 0 the text reads
        // null, not [].
        list.append(item);
    }
    text = list.toStyledString();
    return true;
}
