/*
 * Feeds hand-built frames to one PassiveCommandDecoder and lets two commands read from it, so that
 * each command must pick out its own frame and leave the other's alone. A refused read has to
 * return false and keep the caller's variable as it was. A null frame and a null decoder must be
 * refused in the same way.
 */
#include "BypassStatusChangedCommand.h"
#include "TempPresetSavedCommand.h"
#include "TestDevices.h"

#include <gtest/gtest.h>

using namespace vlmhw;

TEST(PassiveDecoders, ReadTheirOneByteFromTheirOwnFrame)
{
    struct Case
    {
        const char* why;
        std::vector<uint8_t> frame;
        bool slotFound;
        bool statusFound;
    };
    const Case cases[] = {
        {"saved slot 5", Frame(0x7F, 3, 84, {5}), true, false},
        {"two-byte payload", Frame(0x7F, 3, 84, {5, 6}), false, false},
        {"empty payload", Frame(0x7F, 3, 84), false, false},
        {"bypass on", Frame(0x7F, 3, 83, {1}), false, true},
        {"another action", Frame(0x7F, 4, 84, {5}), false, false},
        {"cut to its header", {0xF0, 0x01, 0x7F, 0x00, 0x03, 0x54}, false, false},
    };
    for (const Case& c : cases)
    {
        const PassiveCommandDecoder decoder(c.frame.data(), static_cast<int>(c.frame.size()));
        // No frame carries 99, so a refused read that still wrote to its output would show in the
        // check below.
        uint8_t slot = 99;
        EXPECT_EQ(TempPresetSavedCommand(&decoder).GetTargetSavedSlot(slot), c.slotFound) << c.why;
        EXPECT_EQ(slot, c.slotFound ? 5 : 99) << c.why;
        bool status = false;
        EXPECT_EQ(BypassStatusChangedCommand(&decoder).GetStatus(status), c.statusFound) << c.why;
        EXPECT_EQ(status, c.statusFound) << c.why;
    }
}

TEST(PassiveDecoders, NullFrameOrDecoder)
{
    const PassiveCommandDecoder decoder(nullptr, 9);
    EXPECT_EQ(decoder.GetAction(), 0);
    EXPECT_EQ(decoder.GetOpCode(), 0);
    EXPECT_EQ(decoder.GetRawPayload(), nullptr);
    // The length comes back as it was given, so a non-zero length does not mean that there is a
    // payload to read.
    EXPECT_EQ(decoder.GetPayloadLength(), 9);
    uint8_t slot = 0;
    bool status = false;
    EXPECT_FALSE(TempPresetSavedCommand(&decoder).GetTargetSavedSlot(slot));
    EXPECT_FALSE(BypassStatusChangedCommand(&decoder).GetStatus(status));
    EXPECT_FALSE(TempPresetSavedCommand(nullptr).GetTargetSavedSlot(slot));
    EXPECT_FALSE(BypassStatusChangedCommand(nullptr).GetStatus(status));
}
