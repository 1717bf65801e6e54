#include "TestDevices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

using Bytes = std::vector<uint8_t>;

namespace
{
Bytes text(const char* word, size_t totalLength)
{
    Bytes bytes{0xF0};
    for (const char* c = word; *c != 0; ++c)
        bytes.push_back(static_cast<uint8_t>(*c));
    bytes.resize(totalLength - 1, 0x01);
    bytes.push_back(0xF7);
    return bytes;
}

struct Routed
{
    std::vector<std::string> delegateCalls;
    int firmwareQueue = 0;
    int sessionQueue = 0; // id 1, allocated
};

Routed route(const Bytes& message)
{
    RecordingDevice device;
    RecordingDelegate delegate;
    device.RegisterEventDelegate(&delegate);
    EXPECT_EQ(device.AllocateSid(), 1);
    device.OnReadNext(message.data(), static_cast<int>(message.size()));
    Routed routed;
    for (const auto& event : delegate.Events())
    {
        routed.delegateCalls.push_back(event.kind);
        EXPECT_EQ(event.bytes, message);
    }
    uint8_t buffer[1024];
    while (device.ReadNext(0, buffer, sizeof buffer, -1) >= 0)
        ++routed.firmwareQueue;
    while (device.ReadNext(1, buffer, sizeof buffer, -1) >= 0)
        ++routed.sessionQueue;
    return routed;
}

using Calls = std::vector<std::string>;
} // namespace

TEST(Routing, EachMessageGoesWhereItBelongs)
{
    struct Case
    {
        const char* why;
        Bytes message;
        Calls delegateCalls;
        int firmwareQueue;
        int sessionQueue;
    };
    const Case cases[] = {
        {"reply for an allocated id", Frame(1, 3, 59, {1}), {}, 0, 1},
        {"reply for a free id is dropped", Frame(7, 3, 59, {1}), {}, 0, 0},
        {"firmware-id frame", Frame(0, 3, 18, {1, 2}), {}, 1, 0},
        {"device notification, id 0x7F", Frame(0x7F, 3, 39, {4}), {"passive"}, 0, 0},
        {"device notification, id 64", Frame(64, 18, 0, {10, 0, 0, 0, 1}), {"passive"}, 0, 0},
        {"control change", {0xB0, 0x14, 0x7F}, {"passive"}, 0, 0},
        {"program change", {0xC0, 0x05}, {"passive"}, 0, 0},
        {"foreign SysEx", {0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7}, {"unexpected", "passive"}, 0, 0},
        {"frame with a bad checksum", {0xF0, 0x01, 0x01, 0x05, 0x03, 0x3B, 0xF7}, {"unexpected", "passive"}, 0, 0},
        {"SysEx ending in 0", {0xF0, 0x01, 0x00}, {"passive"}, 0, 0},
        {"13-byte RetFwStatus", text("RetFwStatus", 13), {}, 1, 0},
        {"12-byte RetFwStatus is too short", text("RetFwStatus", 12), {"unexpected", "passive"}, 0, 0},
        {"11-byte RetFwInfo", text("RetFwInfo", 11), {}, 1, 0},
        {"15-byte RetWriteFlash", text("RetWriteFlash", 15), {}, 1, 0},
        {"14-byte RetWriteFlash is too short", text("RetWriteFlash", 14), {"unexpected", "passive"}, 0, 0},
    };
    for (const Case& c : cases)
    {
        const Routed routed = route(c.message);
        EXPECT_EQ(routed.delegateCalls, c.delegateCalls) << c.why;
        EXPECT_EQ(routed.firmwareQueue, c.firmwareQueue) << c.why;
        EXPECT_EQ(routed.sessionQueue, c.sessionQueue) << c.why;
    }
}

TEST(Routing, NothingHappensWithoutBytesOrDelegate)
{
    RecordingDevice device;
    RecordingDelegate delegate;
    device.RegisterEventDelegate(&delegate);
    const uint8_t byte = 0xB0;
    device.OnReadNext(nullptr, 3);
    device.OnReadNext(&byte, 0);
    EXPECT_TRUE(delegate.Events().empty());
    device.RegisterEventDelegate(nullptr);
    const Bytes change{0xB0, 0x14, 0x7F};
    device.OnReadNext(change.data(), 3);
    EXPECT_TRUE(delegate.Events().empty());
}

// Judged by what holds the queue, not by a guessed time: a round counts when
// the reader had taken the queue before its id was freed and still waited on
// it after a reply for that id came (a reader that timed out first, on a busy
// machine, leaves the round void and another is played).
TEST(Routing, AQueueOutlivesItsIdWhileARequestWaitsOnIt)
{
    RecordingDevice device;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool straddled = false;
    while (!straddled && std::chrono::steady_clock::now() < giveUp)
    {
        const int sid = device.AllocateSid();
        const std::weak_ptr<VlmQueue> queue = device.QueueOf(sid);
        std::atomic<bool> returned{false};
        int result = 0;
        std::thread reader([&] {
            uint8_t buffer[64];
            result = device.ReadNext(sid, buffer, sizeof buffer, 200);
            returned = true;
        });
        // The reader holds the queue beside the device (or has already given up).
        while (queue.use_count() < 2 && !returned && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        device.DeallocateSid(sid);
        if (device.QueueOf(sid) != nullptr)
        {
            ADD_FAILURE() << "the freed id " << sid << " kept its queue";
            reader.join();
            return;
        }
        const Bytes reply = Frame(static_cast<uint8_t>(sid), 3, 59, {1});
        device.OnReadNext(reply.data(), static_cast<int>(reply.size()));
        // Freed with its id, the queue lives on while the reader waits on it.
        straddled = queue.use_count() == 1 && !returned;
        reader.join();
        if (!straddled)
            continue;
        // The wait ended by its time-out: the reply for a freed id reached no one.
        EXPECT_EQ(result, VlmQueue::kTimedOut);
        EXPECT_TRUE(queue.expired()) << "the reader kept the queue";
    }
    EXPECT_TRUE(straddled) << "no reader waited on its queue while its id was freed";
}
