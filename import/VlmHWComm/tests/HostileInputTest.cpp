/*
 * Feeds seeded random and damaged device messages to the code that reads them and checks what
 * comes of it. validFrame builds a well-formed frame, and mutate damages it or passes it on. The
 * first test gives the result to the frame helpers, two command decoders and a RecordingDevice,
 * then checks where the message went. The second runs requests against a ScriptedDevice that sends
 * mutated replies, then hands the same bytes to the content parsers directly. The generators have
 * fixed seeds, so a failing round can be repeated.
 */
#include "BypassStatusChangedCommand.h"
#include "CustomMidiRequests.h"
#include "PresetOpData.h"
#include "PresetSlotRequests.h"
#include "PresetTransferRequests.h"
#include "RequestRig.h"
#include "SettingsRequests.h"
#include "TempPresetSavedCommand.h"
#include "TestDevices.h"
#include "VlmCustomCCHelper.h"
#include "VlmCustomPCHelper.h"

#include <gtest/gtest.h>

#include <random>

using Bytes = std::vector<uint8_t>;

// Device bytes are untrusted: random, cut, grown and bit-flipped messages go
// through every reader of device bytes. Areas are exactly as large as each
// reader is told, so a read or write past one shows under the sanitizers.
namespace
{
// Five of the six draws replace or damage the message; the sixth returns it whole, which keeps the
// success paths under test as well.
Bytes mutate(Bytes message, std::mt19937& random)
{
    // Gives 0 to n - 1, and 0 for n == 0, where the modulo would divide by zero.
    auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(random() % n); };
    switch (random() % 6)
    {
    case 0: // random bytes
    {
        Bytes noise(pick(40));
        for (auto& byte : noise)
            byte = static_cast<uint8_t>(random());
        return noise;
    }
    case 1: // cut
        // The new length runs from 0 to the full size, so an empty message and an uncut one both
        // occur.
        message.resize(pick(message.size() + 1));
        return message;
    case 2: // grown past every area
        // The filler goes in before the last byte, so a frame keeps its header and its end byte.
        // At 1200 bytes or more it exceeds the 512, 768 and 1024 byte areas used below.
        message.insert(message.end() - (message.empty() ? 0 : 1), 1200 + pick(400), 0x7F);
        return message;
    case 3: // bit flips
        // One to four single-bit flips. Two may hit the same bit and cancel out, so this case can
        // also return the message unchanged.
        for (int flips = 1 + static_cast<int>(pick(4)); flips > 0 && !message.empty(); --flips)
            message[pick(message.size())] ^= static_cast<uint8_t>(1u << pick(8));
        return message;
    case 4: // header of a bootloader reply on a short message
    {
        static const char* words[] = {"RetFwStatus", "RetFwInfo", "RetWriteFlash"};
        Bytes text{0xF0};
        for (const char* c = words[pick(3)]; *c != 0; ++c)
            text.push_back(static_cast<uint8_t>(*c));
        // Cuts the word short or pads it with up to seven zeros: 0xF0 and "RetFwInfo" make 10
        // bytes, so the result has 0 to 17.
        text.resize(pick(text.size() + 8));
        return text;
    }
    default: return message;
    }
}

Bytes validFrame(std::mt19937& random)
{
    // 1 is the id the first test allocates. 63 and 64 lie on either side of the border between ids
    // for replies and ids for the delegate.
    const uint8_t sids[] = {0, 1, 2, 5, 63, 64, 0x7F};
    Bytes payload(random() % 200);
    for (auto& byte : payload)
        byte = static_cast<uint8_t>(random());
    return Frame(sids[random() % 7], static_cast<uint8_t>(random() % 20), static_cast<uint8_t>(random() % 100),
                 payload);
}
} // namespace

TEST(HostileInput, GarbledDeviceMessagesAreDroppedRoutedOrRefused)
{
    std::mt19937 random(20261213);
    RecordingDevice device;
    RecordingDelegate delegate;
    device.RegisterEventDelegate(&delegate);
    // The id must be 1, because validFrame draws from a fixed list and the checks below compare
    // the id byte with 1.
    const int sid = device.AllocateSid(); // 1
    ASSERT_EQ(sid, 1);
    size_t delegated = 0;

    for (int round = 0; round < 20000; ++round)
    {
        const Bytes message = mutate(validFrame(random), random);
        const int length = static_cast<int>(message.size());
        // Exact-size heap copy: ASan sees any read beyond it.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[message.size() + (message.empty() ? 1 : 0)]);
        std::copy(message.begin(), message.end(), exact.get());

        const bool valid = VlmSysEx::IsVlmSysEx(exact.get(), length);
        // Seven bytes of a frame are not payload. The max keeps a shorter message from turning
        // into a huge unsigned length.
        const int unpacked = VlmSysEx::UnpackedLength(static_cast<uint32_t>(std::max(0, length - 7)));
        std::unique_ptr<uint8_t[]> area(new uint8_t[768]);
        // The result depends on the length alone, even for bytes that are no valid frame: -1 below
        // seven bytes or when the unpacked data exceeds the area, otherwise the unpacked count.
        const int got = VlmSysEx::GetOpData8(exact.get(), length, area.get(), 768);
        if (length < 7)
            ASSERT_EQ(got, -1);
        else
            ASSERT_EQ(got, unpacked <= 768 ? unpacked : -1);

        // The answers of both commands are ignored; the calls are here for the reads they make on
        // arbitrary bytes.
        const vlmhw::PassiveCommandDecoder decoder(exact.get(), length);
        uint8_t slot = 0;
        bool status = false;
        vlmhw::TempPresetSavedCommand(&decoder).GetTargetSavedSlot(slot);
        vlmhw::BypassStatusChangedCommand(&decoder).GetStatus(status);

        device.OnReadNext(exact.get(), length);
        // The delegate counts over the whole test, so a growing count means that this round's
        // message went to it.
        const bool toDelegate = delegate.Count() > delegated;
        delegated = delegate.Count();
        // -1 marks a message too short to have an id byte.
        const int sidByte = length > 2 ? message[2] : -1;
        if (valid && sidByte < 64)
        {
            ASSERT_FALSE(toDelegate) << "replies never reach the delegate";
        }
        if (length > 0 && (!valid || sidByte > 63) && !toDelegate)
        {
            // Only bootloader replies skip the delegate: they wait on the firmware id.
            uint8_t reply[512];
            // A time-out of -1 does not wait: the reads below expect kTimedOut at once from an
            // empty queue.
            const int read = device.ReadNext(device.GetFirmwareSid(), reply, sizeof reply, -1);
            ASSERT_TRUE(read > 0 || read == VlmQueue::kTooLong) << "a message vanished: round " << round;
        }
        // Replies for id 1 come back whole, or are refused when longer than the area.
        uint8_t reply[1024];
        const int read = device.ReadNext(sid, reply, sizeof reply, -1);
        if (valid && sidByte == 1)
        {
            if (length <= 1024)
            {
                ASSERT_TRUE(read == length && std::equal(message.begin(), message.end(), reply));
            }
            else
            {
                // The refused message must leave the queue too, or a later round that expects
                // kTimedOut would find it.
                ASSERT_EQ(read, VlmQueue::kTooLong);
            }
        }
        else
        {
            ASSERT_EQ(read, VlmQueue::kTimedOut);
        }
        // Empties the firmware queue so that a leftover cannot pass for the next round's message.
        // The loop goes on after kTooLong, so it ends only because a refused message is removed.
        while (device.ReadNext(device.GetFirmwareSid(), reply, 512, -1) != VlmQueue::kTimedOut)
        {
        }
    }
    // The delegate was declared after the device and is destroyed first, so the device must let go
    // of it here.
    device.RegisterEventDelegate(nullptr);
}

// Replies to the requests that parse content, valid ones mutated the same
// way: every request ends with success or one of its codes, and reads
// nothing past the reply (exact-size copies under the sanitizers).
TEST(HostileInput, GarbledRepliesGiveTheirCodesAndNeverOverread)
{
    std::mt19937 random(20261214);
    using Make = std::function<std::unique_ptr<VlmChannelSession>()>;
    // Each entry pairs a factory, which gives every round a fresh session, with the action, opcode
    // and payload of the reply to be mutated.
    const struct
    {
        Make make;
        uint8_t action, opcode;
        Bytes payload;
    } requests[] = {
        {[] { return std::make_unique<DownloadPresetSession>(1, 2); }, 3, 1, {1, 0, 1, 2, 3, 9, 8, 7, 24}},
        {[] { return std::make_unique<DownloadCustomizeCCSession>(); }, 3, 2, {1, 0, 0, 0, 1, 74, 2, 0, 0, 0}},
        {[] { return std::make_unique<DownloadCustomizePCSession>(); },
         3,
         3,
         {1, 0, 0, 0, 1, 3, 2, 0, 0, 0, 4, 0, 0, 0}},
        {[] { return std::make_unique<DownloadCustomSwitchKnobSession>(); }, 3, 24, {1, 0, 0, 0, 6, 0, 0, 0, 1, 0,
                                                                                     0, 0, 8, 0, 0, 0, 5, 0, 0, 0}},
        {[] { return std::make_unique<DownloadPresetChecksumSession>(std::vector<int32_t>{1}); },
         3,
         36,
         {1, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0}},
        {[] { return std::make_unique<GetFootswitchStatusSession>(); }, 3, 82, {1, 0, 1, 2}},
        {[] { return std::make_unique<DownloadSerialNumberSession>(); }, 3, 35, {2, 0, 0, 0, 'A', 'B'}},
        {[] { return std::make_unique<GetDeviceNameSession>(); }, 3, 17, {'M', 'I', 'V', 'O', 0}},
        {[] { return std::make_unique<DownloadOutputVolumeSession>(); }, 3, 49, {6, 1, 2, 3, 4, 5, 6}},
        {[] { return std::make_unique<GetCurrentPresetSlotSession>(); }, 3, 16, {1, 2}},
        {[] { return std::make_unique<GetFxLoopParameterSession>(); }, 3, 57, {1, 0, 2, 0, 0, 0, 0, 0}},
        {[] { return std::make_unique<SwitchPresetSessionSysEx>(4); }, 4, 56, {}},
    };

    size_t index = 0;
    Bytes reply;
    // Answers with the id the request was sent on, so a reply with its id intact finds its
    // request. The bytes stay in `reply` for the parsers below.
    ScriptedDevice device([&](uint8_t sid, const Bytes&) {
        const auto& r = requests[index % std::size(requests)];
        reply = mutate(Frame(sid, r.action, r.opcode, r.payload), random);
        return std::vector<Bytes>{reply};
    });
    // index moves with round, so the script and the loop pick the same entry; 4000 rounds give
    // each of the 12 requests at least 333 turns.
    for (int round = 0; round < 4000; ++round, ++index)
    {
        const auto& r = requests[index % std::size(requests)];
        // If the script is not called this round, the parsers must not see the previous round's
        // reply.
        reply.clear();
        auto request = r.make();
        // Many mutated replies match no request, and each of those rounds lasts until the
        // time-out.
        request->SetTimeout(1);
        const bool done = device.Perform(request.get());
        const int code = request->GetResultCode();
        if (done)
        {
            ASSERT_EQ(code, kVlmResultOk);
        }
        else
        {
            ASSERT_TRUE(code >= kVlmResultOk && code <= kVlmResultReplyLength) << code;
        }

        // The parsers on their own, over the unpacked bytes in exact-size areas.
        uint8_t area[768];
        const int unpacked = VlmSysEx::GetOpData8(reply.data(), static_cast<int>(reply.size()), area, sizeof area);
        if (unpacked >= 0)
        {
            std::unique_ptr<uint8_t[]> exact(new uint8_t[static_cast<size_t>(unpacked) + 1]);
            std::copy(area, area + unpacked, exact.get());
            std::vector<CustomCCData> cc;
            std::vector<CustomPCData> pc;
            // The payload may belong to any of the requests, so these parsers mostly get content
            // of another kind. Their results are ignored.
            VlmCustomCCHelper::FromOpData(exact.get(), unpacked, cc);
            VlmCustomPCHelper::FromOpData(exact.get(), unpacked, pc);
            PresetOpData chunk;
            if (chunk.FromOpData(exact.get(), unpacked))
            {
                // An accepted chunk must not claim more data than it was given, since later users
                // go by its length.
                ASSERT_LE(chunk.length, unpacked);
            }
        }
    }
}
