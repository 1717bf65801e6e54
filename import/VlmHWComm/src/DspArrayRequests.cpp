/*
 * Two requests that send an impulse response and its description to the device. The array upload
 * builds its whole payload in the constructor, then cuts it into chunks when performed and reads a
 * single acknowledgement after the last one. The description goes out as length-prefixed JSON text
 * in one exchange.
 */
#include "DspArrayRequests.h"

#include "VlmDevice.h"
#include "VlmFrameActions.h"
#include "VlmPayload.h"

#include <json/value.h>
#include <json/writer.h>

#include <algorithm>
#include <thread>

namespace
{
constexpr uint8_t kArrayOpcode = 45, kIRMiscOpcode = 41;
constexpr size_t kChunkData = 255;
// The chunk count and index each travel in one byte.
constexpr size_t kMaxChunks = 255;
} // namespace

UploadDspArrayParameterSession::UploadDspArrayParameterSession(int32_t fxId, int32_t index,
                                                               const std::vector<float>& values, int64_t pauseMs)
    : pauseMs(pauseMs), payload(MakePayload(fxId, index, values))
{
}

std::vector<uint8_t> UploadDspArrayParameterSession::MakePayload(int32_t fxId, int32_t index,
                                                                 const std::vector<float>& values)
{
    if (values.empty())
        return {};
    const size_t count = std::min(values.size(), kMaxFloats);
    // Three 4-byte fields come before the floats, so the full 512 floats make 12 + 2048 = 2060
    // bytes.
    std::vector<uint8_t> bytes(12 + 4 * count);
    vlmpayload::Writer writer(bytes.data(), static_cast<int>(bytes.size()));
    writer.I32(fxId);
    writer.I32(index);
    writer.I32(static_cast<int32_t>(count));
    for (size_t i = 0; i < count; ++i)
        writer.F32(values[i]);
    return bytes;
}

bool UploadDspArrayParameterSession::do_perform(VlmDevice* device, int sid)
{
    // An empty payload means that no floats were given; nothing is sent then.
    if (payload.empty())
        return Fail(kVlmResultOutOfRange);
    std::vector<uint8_t> data = payload;
    // The checksum covers the payload alone and goes last, so it may land in a chunk of its own.
    data.push_back(vlmpayload::ByteSum(payload.data(), payload.size()));
    // Rounds up: 2060 bytes and the checksum make 2061, which is 9 chunks, eight of 255 bytes and
    // one of 21.
    const size_t chunkCount = (data.size() + kChunkData - 1) / kChunkData;
    if (chunkCount > kMaxChunks)
        return Fail(kVlmResultNoSessionId); // the array upload's own limit

    // A pause of 0 is a real choice and means no waiting; only negative values take the device's
    // timing.
    const auto pause = pauseMs >= 0 ? std::chrono::milliseconds(pauseMs) : device->GetTimings().arrayChunkPause;
    for (size_t i = 0; i < chunkCount; ++i)
    {
        const size_t from = i * kChunkData;
        const size_t n = std::min(kChunkData, data.size() - from);
        // Each chunk starts with the total count, its index from 0 and its number of data bytes,
        // at most 255 so that it fits one byte.
        uint8_t chunk[3 + kChunkData] = {static_cast<uint8_t>(chunkCount), static_cast<uint8_t>(i),
                                         static_cast<uint8_t>(n)};
        std::copy_n(data.begin() + static_cast<long>(from), n, chunk + 3);
        SendFrame(device, sid, vlmaction::kSet, kArrayOpcode, chunk, static_cast<int>(3 + n));
        // The wait also follows the last chunk, before the reply is read.
        if (pause.count() >= 1)
            std::this_thread::sleep_for(pause);
    }
    VlmReply reply;
    return ReadCheckedReply(device, sid, vlmaction::kAck, kArrayOpcode, reply);
}

std::string SetIRMiscData::MakeText() const
{
    Json::Value object(Json::objectValue);
    object["wavFileName"] = waveName;
    object["wavBitDepth"] = bitDepth;
    object["wavSampleRate"] = static_cast<double>(sampleRate);
    std::string text = object.toStyledString();
    // This runs over the finished text, so spaces within the wave name go too: "my ir.wav" is sent
    // as "myir.wav".
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; }), text.end());
    return text;
}

bool SetIRMiscData::do_perform(VlmDevice* device, int sid)
{
    // The limit is in bytes, not characters, and is tested before spaces are removed.
    if (waveName.size() > kMaxNameLength)
        return Fail(kVlmResultOutOfRange);
    const std::string text = MakeText();
    uint8_t payload[kPayloadCapacity] = {};
    vlmpayload::Writer writer(payload, sizeof payload);
    writer.U32(static_cast<uint32_t>(text.size()));
    writer.Bytes(text.data(), static_cast<int>(text.size()));
    if (!writer.Fits())
        return Fail(kVlmResultReplyLength); // cannot happen with a name of 20 bytes at most
    VlmReply reply;
    // Only the written part of the buffer is sent, not its full capacity.
    return Exchange(device, sid, vlmaction::kSet, kIRMiscOpcode, payload, writer.Length(), vlmaction::kAck,
                    kIRMiscOpcode, reply);
}
