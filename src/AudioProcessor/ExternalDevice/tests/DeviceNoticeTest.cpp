/*
 * Checks that decodeNotice turns complete frames into typed notices and answers NoticeKind::None
 * for short, foreign or broken input. The helpers compose real frames with VlmSysEx and pass them
 * straight to the decoder, so both sides must agree on the frame layout.
 */
#include "ExternalDevice/DeviceNotice.h"

#include "VlmSysEx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace device_notice_test
{
using vlm::device::NoticeKind;
using Bytes = std::vector<uint8_t>;

Bytes frame(uint8_t action, uint8_t opcode, const Bytes& payload)
{
    // The buffer must have its full frame length first, because the composer gets a bare pointer
    // and no capacity.
    Bytes out(static_cast<std::size_t>(VlmSysEx::FrameLength(static_cast<int>(payload.size()))));
    VlmSysEx::ComposeVlmSysEx(0x7F, action, opcode, payload.data(), static_cast<int32_t>(payload.size()), out.data());
    return out;
}

vlm::device::DeviceNotice decode(const Bytes& bytes)
{
    return vlm::device::decodeNotice(bytes.data(), static_cast<int>(bytes.size()));
}

TEST(DeviceNotice, ReportsAreReadFromTheirPayloads)
{
    EXPECT_EQ(decode(frame(3, 39, {7})).kind, NoticeKind::PresetSaved);
    EXPECT_EQ(decode(frame(3, 39, {7})).slot, 7);
    EXPECT_EQ(decode(frame(3, 56, {12})).program, 12);
    // The key 20 comes from the front of the payload and the value 1 from its fifth byte.
    const auto notice = decode(frame(18, 5, {20, 0, 0, 0, 1}));
    EXPECT_EQ(notice.kind, NoticeKind::Switch);
    EXPECT_EQ(notice.key, 20);
    EXPECT_EQ(notice.value, 1);

    // Two 32-bit integers fill bytes 0 to 7 and a float bytes 8 to 11, in host byte order.
    Bytes report(12);
    const int32_t words[2] = {44, 6};
    const float value = 0.25f;
    std::memcpy(report.data(), words, 8);
    std::memcpy(report.data() + 8, &value, 4);
    const auto parameter = decode(frame(3, 55, report));
    EXPECT_EQ(parameter.kind, NoticeKind::BlockParameter);
    EXPECT_EQ(parameter.fx, 44);
    EXPECT_EQ(parameter.index, 6);
    EXPECT_EQ(parameter.parameterValue, 0.25f);
}

TEST(DeviceNotice, ShortPayloadsOtherReportsAndBrokenFramesReportNothing)
{
    // The first three payloads are one byte short of what their reports need: 1, 5 and 12 bytes.
    const Bytes cases[] = {
        frame(3, 39, {}),
        frame(18, 0, {20, 0, 0, 0}),
        frame(3, 55, Bytes(11)),
        frame(3, 40, {1}),
        frame(5, 39, {1}),
        {0xF0, 0x01, 0xF7},
        {},
    };
    for (const Bytes& bytes : cases)
        EXPECT_EQ(decode(bytes).kind, NoticeKind::None) << bytes.size();
    // The stated length of 12 must not lead to a read through the null pointer.
    EXPECT_EQ(vlm::device::decodeNotice(nullptr, 12).kind, NoticeKind::None);
}
} // namespace device_notice_test
