#include "BypassStatusChangedCommand.h"
#include "TempPresetSavedCommand.h"
#include "TestDevices.h"

#include <gtest/gtest.h>

#include <random>

using Bytes = std::vector<uint8_t>;

// Device bytes are untrusted: random, cut, grown and bit-flipped messages go
// through every reader of device bytes. Areas are exactly as large as each
// reader is told, so a read or write past one shows under the sanitizers.
namespace
{
Bytes mutate(Bytes message, std::mt19937& random)
{
    auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(random() % n); };
    switch (random() % 6)
    {
        case 0:  // random bytes
        {
            Bytes noise(pick(40));
            for (auto& byte : noise)
                byte = static_cast<uint8_t>(random());
            return noise;
        }
        case 1:  // cut
            message.resize(pick(message.size() + 1));
            return message;
        case 2:  // grown past every area
            message.insert(message.end() - (message.empty() ? 0 : 1), 1200 + pick(400), 0x7F);
            return message;
        case 3:  // bit flips
            for (int flips = 1 + static_cast<int>(pick(4)); flips > 0 && !message.empty(); --flips)
                message[pick(message.size())] ^= static_cast<uint8_t>(1u << pick(8));
            return message;
        case 4:  // header of a bootloader reply on a short message
        {
            static const char* words[] = {"RetFwStatus", "RetFwInfo", "RetWriteFlash"};
            Bytes text{0xF0};
            for (const char* c = words[pick(3)]; *c != 0; ++c)
                text.push_back(static_cast<uint8_t>(*c));
            text.resize(pick(text.size() + 8));
            return text;
        }
        default:
            return message;
    }
}

Bytes validFrame(std::mt19937& random)
{
    const uint8_t sids[] = {0, 1, 2, 5, 63, 64, 0x7F};
    Bytes payload(random() % 200);
    for (auto& byte : payload)
        byte = static_cast<uint8_t>(random());
    return Frame(sids[random() % 7], static_cast<uint8_t>(random() % 20), static_cast<uint8_t>(random() % 100),
                 payload);
}
}  // namespace

TEST(HostileInput, GarbledDeviceMessagesAreDroppedRoutedOrRefused)
{
    std::mt19937 random(20261213);
    RecordingDevice device;
    RecordingDelegate delegate;
    device.RegisterEventDelegate(&delegate);
    const int sid = device.AllocateSid();  // 1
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
        const int unpacked = VlmSysEx::UnpackedLength(static_cast<uint32_t>(std::max(0, length - 7)));
        std::unique_ptr<uint8_t[]> area(new uint8_t[768]);
        const int got = VlmSysEx::GetOpData8(exact.get(), length, area.get(), 768);
        if (length < 7)
            ASSERT_EQ(got, -1);
        else
            ASSERT_EQ(got, unpacked <= 768 ? unpacked : -1);

        const vlmhw::PassiveCommandDecoder decoder(exact.get(), length);
        uint8_t slot = 0;
        bool status = false;
        vlmhw::TempPresetSavedCommand(&decoder).GetTargetSavedSlot(slot);
        vlmhw::BypassStatusChangedCommand(&decoder).GetStatus(status);

        device.OnReadNext(exact.get(), length);
        const bool toDelegate = delegate.Count() > delegated;
        delegated = delegate.Count();
        const int sidByte = length > 2 ? message[2] : -1;
        if (valid && sidByte < 64)
        {
            ASSERT_FALSE(toDelegate) << "replies never reach the delegate";
        }
        if (length > 0 && (!valid || sidByte > 63) && !toDelegate)
        {
            // Only bootloader replies skip the delegate: they wait on the firmware id.
            uint8_t reply[512];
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
                ASSERT_EQ(read, VlmQueue::kTooLong);
            }
        }
        else
        {
            ASSERT_EQ(read, VlmQueue::kTimedOut);
        }
        while (device.ReadNext(device.GetFirmwareSid(), reply, 512, -1) != VlmQueue::kTimedOut)
        {
        }
    }
    device.RegisterEventDelegate(nullptr);
}
