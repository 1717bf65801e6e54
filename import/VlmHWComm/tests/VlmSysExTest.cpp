/*
 * Checks the frame format from both ends. Payloads are packed into 7-bit bytes and unpacked again,
 * frames are composed and compared byte for byte with worked examples, and the readers are run on
 * whole, damaged and cut-off frames. The helpers pack, unpack and compose also check the returned
 * lengths, so a test that only uses them still fails when a length is wrong.
 */
#include "VlmSysEx.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace
{
// The output is sized by PackedLength, and the count the packing returns has to agree with it.
Bytes pack(const Bytes& in)
{
    Bytes out(VlmSysEx::PackedLength(static_cast<uint32_t>(in.size())));
    EXPECT_EQ(VlmSysEx::SetupMidiDataFromGeneralData(out.data(), in.data(), static_cast<uint32_t>(in.size())),
              out.size());
    return out;
}

Bytes unpack(const Bytes& in)
{
    Bytes out(VlmSysEx::UnpackedLength(static_cast<uint32_t>(in.size())));
    EXPECT_EQ(VlmSysEx::SetupGeneralDataFromMidiData(in.data(), out.data(), static_cast<uint32_t>(in.size())),
              out.size());
    return out;
}

Bytes compose(uint8_t sid, uint8_t action, uint8_t opcode, const Bytes& payload)
{
    // Spare bytes of 0xEE follow the frame, so a write just past the returned length shows up as a
    // changed byte.
    Bytes frame(VlmSysEx::FrameLength(static_cast<int>(payload.size())) + 4, 0xEE);
    const int length = VlmSysEx::ComposeVlmSysEx(sid, action, opcode, payload.empty() ? nullptr : payload.data(),
                                                 static_cast<int32_t>(payload.size()), frame.data());
    EXPECT_EQ(frame[static_cast<size_t>(length)], 0xEE) << "wrote past the frame";
    frame.resize(static_cast<size_t>(length));
    return frame;
}
} // namespace

TEST(VlmSysEx, ComposesTheWorkedExamples)
{
    // Flag byte 0x45 has bits 0, 2 and 6 set for 0x81, 0x83 and 0x87. The eighth byte, 0x88,
    // starts a new group: flag 0x01, then 0x08. Checksum 0x4C is the XOR of the ten packed bytes,
    // which is why the frame without payload below has 0 there.
    EXPECT_EQ(
        compose(5, 1, 4, {0x81, 0x02, 0x83, 0x04, 0x05, 0x06, 0x87, 0x88}),
        (Bytes{0xF0, 0x01, 0x05, 0x4C, 0x01, 0x04, 0x45, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x01, 0x08, 0xF7}));
    EXPECT_EQ(compose(0, 2, 18, {}), (Bytes{0xF0, 0x01, 0x00, 0x00, 0x02, 0x12, 0xF7}));
    uint8_t none = 0;
    EXPECT_EQ(VlmSysEx::ComposeVlmSysEx(0, 2, 18, &none, 1, nullptr), 0);
}

TEST(VlmSysEx, PackedAndUnpackedLengths)
{
    struct Case
    {
        uint32_t unpacked, packed;
    };
    // Each group of up to 7 bytes takes one flag byte more: 257 is 36 full groups and 5 bytes
    // over, so 36 x 8 + 6 = 294.
    for (const Case& c : {Case{0, 0}, Case{1, 2}, Case{7, 8}, Case{8, 10}, Case{84, 96}, Case{257, 294}})
    {
        EXPECT_EQ(VlmSysEx::PackedLength(c.unpacked), c.packed) << c.unpacked;
        EXPECT_EQ(pack(Bytes(c.unpacked, 0x80)).size(), c.packed) << c.unpacked;
    }
    // A lone flag byte at the end carries nothing: 9 packed bytes give 7.
    EXPECT_EQ(VlmSysEx::UnpackedLength(9), 7u);
    EXPECT_EQ(unpack(Bytes(9, 0x01)).size(), 7u);
}

TEST(VlmSysEx, PacksHighBitsIntoTheFlagByte)
{
    EXPECT_EQ(pack({0xFF}), (Bytes{0x01, 0x7F}));
    EXPECT_EQ(unpack({0x01, 0x7F}), (Bytes{0xFF}));
    // All seven high bits are set, so the flag byte is 0x7F; its own top bit stays clear.
    EXPECT_EQ(pack(Bytes(7, 0x8A)), (Bytes{0x7F, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A}));
    // Data bytes are not masked on the way back.
    EXPECT_EQ(unpack({0x00, 0x85}), (Bytes{0x85}));
}

TEST(VlmSysEx, PackingRoundTripsEveryLength)
{
    // A fixed seed gives the same payloads on each run, so a failing length can be repeated.
    std::mt19937 random(70);
    for (uint32_t length = 0; length < 300; ++length)
    {
        Bytes payload(length);
        for (auto& byte : payload)
            byte = static_cast<uint8_t>(random());
        const Bytes packed = pack(payload);
        // MIDI allows no data byte of 0x80 or more inside a system exclusive message.
        for (uint8_t byte : packed)
            ASSERT_LT(byte, 0x80);
        ASSERT_EQ(unpack(packed), payload) << length;
    }
}

TEST(VlmSysEx, TellsValidFrames)
{
    const Bytes example = compose(5, 1, 4, {0x81, 0x02, 0x83, 0x04, 0x05, 0x06, 0x87, 0x88});
    Bytes byteOneIsTwo = example;
    byteOneIsTwo[1] = 0x02;
    Bytes wrongChecksum = example;
    // 0x4C becomes 0x4D, still a 7-bit value, so the mismatch is the one reason to refuse the
    // frame.
    wrongChecksum[3] ^= 0x01;
    struct Case
    {
        const char* why;
        Bytes bytes;
        bool valid;
    };
    const Case cases[] = {
        {"7 bytes, checksum 0", {0xF0, 0x01, 0x00, 0x00, 0x02, 0x12, 0xF7}, true},
        {"7 bytes, checksum 1", {0xF0, 0x01, 0x00, 0x01, 0x02, 0x12, 0xF7}, false},
        {"6 bytes", {0xF0, 0x01, 0x00, 0x00, 0x02, 0xF7}, false},
        {"no F0", {0xF1, 0x01, 0x00, 0x00, 0x02, 0x12, 0xF7}, false},
        {"no F7", {0xF0, 0x01, 0x00, 0x00, 0x02, 0x12, 0xF6}, false},
        {"the worked example", example, true},
        {"02 in byte 1", byteOneIsTwo, true},
        {"wrong checksum", wrongChecksum, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VlmSysEx::IsVlmSysEx(c.bytes.data(), static_cast<int>(c.bytes.size())), c.valid) << c.why;
    EXPECT_FALSE(VlmSysEx::IsVlmSysEx(nullptr, 7));
}

TEST(VlmSysEx, ReadsTheHeaderAndPayload)
{
    const Bytes frame = compose(5, 1, 4, {0x81, 0x02, 0x83, 0x04, 0x05, 0x06, 0x87, 0x88});
    const int length = static_cast<int>(frame.size());
    EXPECT_EQ(VlmSysEx::GetSid(frame.data(), length), 5);
    EXPECT_EQ(VlmSysEx::GetChecksum(frame.data(), length), 0x4C);
    EXPECT_EQ(VlmSysEx::GetOpMsb(frame.data(), length), 1);
    EXPECT_EQ(VlmSysEx::GetOpLsb(frame.data(), length), 4);
    Bytes payload(8);
    EXPECT_EQ(VlmSysEx::GetOpData8(frame.data(), length, payload.data(), 8), 8);
    EXPECT_EQ(payload, (Bytes{0x81, 0x02, 0x83, 0x04, 0x05, 0x06, 0x87, 0x88}));
}

TEST(VlmSysEx, RefusesWhatWouldNotFitOrIsNoFrame)
{
    const Bytes frame = compose(5, 1, 4, Bytes(8, 0x42));
    Bytes area(7, 0xEE);
    // The frame carries 8 bytes and the area holds 7.
    EXPECT_EQ(VlmSysEx::GetOpData8(frame.data(), static_cast<int>(frame.size()), area.data(), 7), -1);
    EXPECT_EQ(area, Bytes(7, 0xEE)) << "nothing written when it does not fit";
    // 6 bytes is one short of the smallest frame, which has no payload.
    EXPECT_EQ(VlmSysEx::GetOpData8(frame.data(), 6, area.data(), 7), -1);
    EXPECT_EQ(VlmSysEx::GetOpData8(nullptr, 9, area.data(), 7), -1);
    // Header reads of a message too short for them give 0, never a read past it.
    const Bytes shortMessage{0xF0, 0x01, 0x05};
    // The sid is byte 2, the last one present; the other two fields sit at bytes 4 and 5.
    EXPECT_EQ(VlmSysEx::GetSid(shortMessage.data(), 3), 5);
    EXPECT_EQ(VlmSysEx::GetOpMsb(shortMessage.data(), 3), 0);
    EXPECT_EQ(VlmSysEx::GetOpLsb(shortMessage.data(), 3), 0);
}
