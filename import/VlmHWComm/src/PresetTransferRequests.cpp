/*
 * Moves a binary preset to or from a device slot in numbered chunks. An upload lets SliceNextOp
 * cut one chunk after another, then waits for a single acknowledgement. A download sends one
 * request, unpacks each reply with PresetOpData and accepts the chunks only in order. In both
 * directions the checksum covers the whole preset and travels in the last chunk only.
 */
#include "PresetTransferRequests.h"

#include "BinaryPresetHelper.h"
#include "VlmDevice.h"
#include "VlmFrameActions.h"
#include "VlmSysExHelper.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace
{
constexpr uint8_t kPresetOpcode = 1;
}

// The chunk count rounds up: 401 bytes in slices of 200 give (401 + 199) / 200 = 3. A slice size
// of 0 gives no chunks here and is refused in do_perform.
UploadPresetSession::UploadPresetSession(int32_t model, int32_t type, const std::vector<uint8_t>& preset,
                                         uint64_t sliceSize, int64_t pauseMs)
    : model(model), type(type), sliceSize(sliceSize), pauseMs(pauseMs), preset(preset),
      chunkCount(sliceSize == 0 ? 0 : static_cast<int32_t>((preset.size() + sliceSize - 1) / sliceSize))
{
}

// bytes has to be the preset given to the constructor, since chunkCount, and with it the total and
// the place of the checksum, comes from there. chunk must have room for up to 6 bytes beyond the
// slice.
int UploadPresetSession::SliceNextOp(uint8_t* chunk, const std::vector<uint8_t>& bytes, int& index) const
{
    if (chunk == nullptr || index < 0 || sliceSize == 0)
        return 0;
    const uint64_t from = static_cast<uint64_t>(index) * sliceSize;
    if (from >= bytes.size())
        return 0;
    // n travels in one byte.
    const auto n = static_cast<size_t>(std::min<uint64_t>({sliceSize, bytes.size() - from, 255}));
    int at = 0;
    chunk[at++] = static_cast<uint8_t>(chunkCount);
    chunk[at++] = static_cast<uint8_t>(index);
    if (index == 0)
    {
        chunk[at++] = static_cast<uint8_t>(model);
        chunk[at++] = static_cast<uint8_t>(type);
    }
    chunk[at++] = static_cast<uint8_t>(n);
    std::memcpy(chunk + at, bytes.data() + from, n);
    at += static_cast<int>(n);
    if (index == chunkCount - 1)
        chunk[at++] = vlmhw::BinaryPresetHelper().ComputeBinChecksum(bytes);
    ++index;
    return at;
}

bool UploadPresetSession::do_perform(VlmDevice* device, int sid)
{
    // Slices above 255 bytes cannot be told in a chunk's length byte, and
    // chunk numbers travel in one byte.
    if (sliceSize == 0 || sliceSize > 255 || chunkCount > 255)
        return Fail(kVlmResultOutOfRange);
    const auto pause = pauseMs >= 0 ? std::chrono::milliseconds(pauseMs) : device->GetTimings().presetChunkPause;
    // SliceNextOp advances index, so the loop has no step of its own.
    for (int index = 0; index < chunkCount;)
    {
        if (pause.count() > 0)
            std::this_thread::sleep_for(pause);
        uint8_t chunk[kPayloadCapacity] = {};
        const int length = SliceNextOp(chunk, preset, index);
        SendFrame(device, sid, vlmaction::kSet, kPresetOpcode, chunk, length);
    }
    VlmReply reply;
    return ReadCheckedReply(device, sid, vlmaction::kAck, kPresetOpcode, reply);
}

bool DownloadPresetSession::do_perform(VlmDevice* device, int sid)
{
    uint8_t frame[kReplyCapacity] = {};
    if (!SendComposed(device, frame, VlmSysExHelper::ComposeRequestPreset(sid, model, type, frame)))
        return false;

    std::vector<uint8_t> collected;
    PresetOpData chunk;
    int expected = 0;
    for (int received = 0;; ++received)
    {
        VlmReply reply;
        if (!ReadCheckedReply(device, sid, vlmaction::kGetReply, kPresetOpcode, reply))
            return false;
        const bool whole = chunk.FromOpData(reply.data, reply.length);
        // A later chunk with another index is out of order however its bytes read.
        if (received > 0 && reply.length >= 2 && reply.data[1] != received)
            return Fail(kVlmResultChunkOrder);
        if (!whole)
            return Fail(kVlmResultReplyLength);
        if (received == 0)
        {
            if (chunk.model != static_cast<uint8_t>(model) || chunk.type != static_cast<uint8_t>(type))
                return Fail(kVlmResultPresetMismatch);
            // The first chunk fixes the number of chunks for the whole transfer.
            expected = chunk.total;
        }
        // chunk.index is one-based, so chunk 0 must show 1. A total of 0 fails here at once.
        if (chunk.index != received + 1 || received >= expected)
            return Fail(kVlmResultChunkOrder);
        collected.insert(collected.end(), chunk.data, chunk.data + chunk.length);
        if (received + 1 == expected)
        {
            if (chunk.checksum != vlmhw::BinaryPresetHelper().ComputeBinChecksum(collected))
                return Fail(kVlmResultPresetChecksum);
            // Swapped in only now, so a failed download keeps the preset of an earlier run.
            preset.swap(collected);
            return true;
        }
    }
}
