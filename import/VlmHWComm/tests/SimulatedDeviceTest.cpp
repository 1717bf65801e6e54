/*
 * Checks the simulated device itself, as a program sees it over its link. Framed requests pass
 * through exchange, which get and set wrap: it runs a FrameRequest under a session id and returns
 * the unpacked replies. Bootloader messages take another path: sendText writes them raw and text
 * reads the answer from the firmware id. WithState reaches the device's memory directly, to
 * compare or change what no reply shows. SetUpRig has to come first in a test, since rig is null
 * until then.
 */
#include "Eventually.h"
#include "SimulatedDeviceLink.h"
#include "SimulatedWire.h"
#include "TestDevices.h"

#include <gtest/gtest.h>

#include <cstring>

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

namespace
{
// Action bytes of a frame. Some opcodes answer with other actions, which the tests then give as
// plain numbers.
constexpr uint8_t kSet = 1, kGet = 2, kGetReply = 3, kAck = 4;

class SimulatedDeviceTest : public ::testing::Test
{
protected:
    // A second call replaces the rig. The new one is built before the old one is destroyed, so for
    // a moment both exist.
    void SetUpRig(SimulatedDeviceConfig config) { rig = std::make_unique<SimulatedDeviceLink>(config); }

    // A request the device is to leave unanswered waits this long; the others
    // as long as only a fault takes (the link's time-out).
    static constexpr int kSilentWait = 300;

    // One request; its unpacked replies, empty when it failed.
    std::vector<Bytes> exchange(uint8_t action, uint8_t opcode, const Bytes& payload, uint8_t replyAction,
                                int replyCount = 1, int* code = nullptr, int timeoutMs = 0)
    {
        // The replies must carry the request's own opcode. With a replyCount of 0 nothing is
        // waited for and the list is empty even on success, so such callers learn the outcome from
        // a later get.
        FrameRequest request(action, opcode, payload, replyAction, opcode, replyCount);
        if (timeoutMs > 0)
            request.SetTimeout(timeoutMs);
        const bool done = rig->link->Perform(&request);
        if (code != nullptr)
            *code = request.GetResultCode();
        return done ? request.replies : std::vector<Bytes>{};
    }

    Bytes get(uint8_t opcode, const Bytes& payload = {})
    {
        const auto replies = exchange(kGet, opcode, payload, kGetReply);
        // The two marker bytes tell a failed request from a reply with an empty payload, and make
        // the caller's comparison fail instead of reading a missing element.
        return replies.empty() ? Bytes{0xDE, 0xAD} : replies[0];
    }

    bool set(uint8_t opcode, const Bytes& payload, uint8_t ackAction = kAck, int timeoutMs = 0)
    {
        // True once an acknowledgement has come, whatever its payload. Sets the device leaves
        // unanswered must go through exchange with a count of 0, as they would look failed here.
        return !exchange(kSet, opcode, payload, ackAction, 1, nullptr, timeoutMs).empty();
    }

    // A bootloader text message, and its reply on the firmware id (up to 512 bytes).
    void sendText(const char* word, const Bytes& body)
    {
        Bytes message{0xF0};
        for (const char* c = word; *c != 0; ++c)
            message.push_back(static_cast<uint8_t>(*c));
        // The body goes in as it is, so callers bring bytes below 0x80, as SysEx data demands.
        message.insert(message.end(), body.begin(), body.end());
        message.push_back(0xF7);
        rig->link->Send(message.data(), static_cast<int>(message.size()));
    }
    Bytes text(const char* word, const Bytes& body = {}, int timeoutMs = 20000)
    {
        sendText(word, body);
        uint8_t reply[512] = {};
        const int length = rig->link->ReadNext(rig->link->GetFirmwareSid(), reply, sizeof reply, timeoutMs);
        // A time-out and a reply that does not fit the area both come out as an empty result.
        return length > 0 ? Bytes(reply, reply + length) : Bytes{};
    }

    // Sends the bootloader command that restarts the device, waits for the
    // device to go and come back, then reopens the link.
    void restartWith(const char* word, const Bytes& body)
    {
        // Counted before the command is sent; counted afterwards, a quick restart could already be
        // included and the wait would fail.
        const int plugs = rig->device.TimesPlugged();
        sendText(word, body);
        ASSERT_TRUE(vlmhw_test::eventually([&] { return rig->device.TimesPlugged() > plugs; }))
            << "the device never came back";
        rig->link->Close();
        ASSERT_TRUE(rig->link->Open());
    }

    Bytes download(uint8_t model, uint8_t type, int chunks)
    {
        const auto replies = exchange(kGet, 1, {model, type}, kGetReply, chunks);
        Bytes preset;
        for (const Bytes& chunk : replies)
        {
            // The length byte sits at index 4 in the first chunk, behind total, index, model and
            // type, and at index 2 in later ones, which carry no model or type. A second chunk {2,
            // 1, 50, ...} thus gives the bytes 3 to 52, and the checksum behind them is left out.
            const size_t at = chunk[1] == 0 ? 4 : 2;
            preset.insert(preset.end(), chunk.begin() + static_cast<long>(at + 1),
                          chunk.begin() + static_cast<long>(at + 1 + chunk[at]));
        }
        return preset;
    }

    std::unique_ptr<SimulatedDeviceLink> rig;
};

// The expected answer to opcode 35: a 32-bit length, then the characters without a closing 0,
// unlike the device name.
Bytes serialReply(const std::string& serial)
{
    Bytes out;
    simwire::put32(out, static_cast<uint32_t>(serial.size()));
    out.insert(out.end(), serial.begin(), serial.end());
    return out;
}
} // namespace

TEST_F(SimulatedDeviceTest, TellsWhoItIs)
{
    for (const SimulatedDeviceConfig& config : {SimulatedDeviceConfig::Head(), SimulatedDeviceConfig::Mini()})
    {
        SetUpRig(config);
        EXPECT_EQ(get(18), Bytes(config.uuid.begin(), config.uuid.end()));
        EXPECT_EQ(get(35), serialReply(config.serial));
        Bytes name(config.deviceName.begin(), config.deviceName.end());
        name.push_back(0);
        EXPECT_EQ(get(17), name);
        EXPECT_EQ(get(48), (Bytes{1, 0, 0, 2}));
        EXPECT_EQ(text("GetFwStatus"), (Bytes{0xF0, 'R', 'e', 't', 'F', 'w', 'S', 't', 'a', 't', 'u', 's', 1, 0xF7}));
        const Bytes info = text("GetFwInfo");
        // F0 and the nine letters of RetFwInfo make 10 bytes, the packed record 96, and F7 the
        // last. Seven data bytes travel as eight, so the 96 hold 84.
        ASSERT_EQ(info.size(), 107u);
        uint8_t record[84] = {};
        VlmSysEx::SetupGeneralDataFromMidiData(info.data() + 10, record, 96);
        // The name may fill its four bytes without a closing 0, so its length is searched for
        // within those four.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record), strnlen(reinterpret_cast<const char*>(record), 4)),
                  config.firmwareName);
        EXPECT_EQ(record[8], 1);
        EXPECT_EQ(record[9], 2) << "firmware version 1.2.0.0";
    }
}

TEST_F(SimulatedDeviceTest, BootloaderWritesTheFlashAndRestartsIntoIt)
{
    SetUpRig({});
    // A body of 0 restarts the device into the bootloader, a body of 1 into the firmware.
    restartWith("SetFwStatus", {0});
    // Index 12 comes after F0 and the eleven letters of RetFwStatus. Reading with at() makes an
    // empty reply an exception instead of a stray read.
    EXPECT_EQ(text("GetFwStatus").at(12), 0) << "bootloader running";
    int code = 0;
    EXPECT_TRUE(exchange(kGet, 48, {}, kGetReply, 1, &code, kSilentWait).empty()) << "the bootloader ignores frames";
    EXPECT_EQ(code, kVlmResultNoReply);

    // An image of five blocks carrying a new information record at 1024.
    Bytes image(1280, 0);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 13);
    std::memcpy(image.data() + 1024, "T3H\0", 4);
    const uint8_t newVersion[4] = {2, 0, 0, 0};
    // 1032 is offset 8 of the record, the place read back as record[8] after the restart.
    std::memcpy(image.data() + 1032, newVersion, 4);
    for (uint32_t offset = 0; offset < image.size(); offset += 256)
    {
        uint8_t block[257] = {};
        std::memcpy(block, image.data() + offset, 256);
        // The checksum covers the 256 data bytes and is packed together with them.
        block[256] = simwire::byteSum(block, 256);
        // The offset is cut into four groups of seven bits, lowest first: 256 becomes 0, 2, 0, 0
        // and 1024 becomes 0, 8, 0, 0.
        Bytes body{static_cast<uint8_t>(offset & 0x7F), static_cast<uint8_t>(offset >> 7 & 0x7F),
                   static_cast<uint8_t>(offset >> 14 & 0x7F), static_cast<uint8_t>(offset >> 21 & 0x7F)};
        // 257 bytes are 36 groups of seven and 5 left over: 36 * 8 + 6 = 294.
        Bytes packed(294);
        VlmSysEx::SetupMidiDataFromGeneralData(packed.data(), block, 257);
        body.insert(body.end(), packed.begin(), packed.end());
        const Bytes ack = text("WriteFlash", body);
        ASSERT_GE(ack.size(), 19u);
        // F0 and the thirteen letters of RetWriteFlash fill indices 0 to 13; the result byte comes
        // four bytes further on.
        EXPECT_EQ(ack[18], 1) << offset;
    }
    // Comparing the vectors checks the size too: the flash holds the 1280 written bytes and no
    // more.
    EXPECT_EQ(rig->device.WithState([](SimulatedDeviceState& state) { return state.flash; }), image);

    restartWith("SetFwStatus", {1});
    EXPECT_EQ(text("GetFwStatus").at(12), 1);
    const Bytes info = text("GetFwInfo");
    ASSERT_EQ(info.size(), 107u);
    uint8_t record[84] = {};
    VlmSysEx::SetupGeneralDataFromMidiData(info.data() + 10, record, 96);
    EXPECT_EQ(record[8], 2) << "the new firmware reports its own version";
    // Frames are answered again, and this version is the same as before the write, unlike the one
    // in the record.
    EXPECT_EQ(get(48), (Bytes{1, 0, 0, 2}));
}

TEST_F(SimulatedDeviceTest, MovesPresetsInChunks)
{
    SetUpRig({});
    // Head: model 1, type 2 is slot 11.
    EXPECT_EQ(download(1, 2, 2), SimulatedDeviceState::DefaultPreset(11));

    Bytes preset(250);
    for (size_t i = 0; i < preset.size(); ++i)
        preset[i] = static_cast<uint8_t>(255 - i);
    // Two chunks in all, index 0, model 3, type 1, 200 bytes of data.
    Bytes first{2, 0, 3, 1, 200};
    first.insert(first.end(), preset.begin(), preset.begin() + 200);
    Bytes second{2, 1, 50};
    second.insert(second.end(), preset.begin() + 200, preset.end());
    // The sum runs over all 250 bytes of the preset, not just the 50 in this chunk.
    second.push_back(simwire::byteSum(preset.data(), preset.size()));
    // One session sends both chunks; the acknowledgement comes once, after the last.
    struct Upload : FrameRequest
    {
        // The action, opcode and reply values given to the base play no part in the run, because
        // do_perform is replaced and builds and checks its own frames.
        Upload(Bytes a, Bytes b) : FrameRequest(0, 0, {}, 4, 1), chunks{std::move(a), std::move(b)} {}
        bool do_perform(VlmDevice* device, int sid) override
        {
            for (const Bytes& chunk : chunks)
            {
                const Bytes frame = Frame(static_cast<uint8_t>(sid), 1, 1, chunk);
                device->Send(frame.data(), static_cast<int>(frame.size()));
            }
            uint8_t reply[1024];
            const int length = ReadReply(device, sid, reply, sizeof reply);
            return length > 0 && VlmSysEx::GetOpMsb(reply, length) == 4 && VlmSysEx::GetOpLsb(reply, length) == 1;
        }
        std::vector<Bytes> chunks;
    } upload(first, second);
    ASSERT_TRUE(rig->link->Perform(&upload));
    EXPECT_EQ(download(3, 1, 2), preset);
    EXPECT_EQ(rig->device.ReceivedFrames(kSet, 1).size(), 2u);

    // Program change 7 selects slot 7: type 1, model 2.
    rig->device.ClearReceived();
    const Bytes change{0xC0, 7};
    rig->link->Send(change.data(), 2);
    // A program change brings no reply to wait for, so its arrival is awaited before the position
    // is read.
    ASSERT_TRUE(rig->device.WaitForReceived(1));
    // The answer has type before model, the reverse of the order in which a preset is asked for.
    EXPECT_EQ(get(16), (Bytes{1, 2}));
    // Action 19 is answered with action 20. The list is non-empty once the reply has come, even if
    // its payload is empty.
    EXPECT_FALSE(exchange(19, 0, {}, 20).empty()) << "back to the device's own position";
    EXPECT_FALSE(exchange(9, 0, {}, 16).empty()) << "factory reset";
    // The uploaded preset is gone again. The slots in this test follow 5 * type + model: 5 * 1 + 3
    // = 8 here, 5 * 2 + 1 = 11 above.
    EXPECT_EQ(download(3, 1, 2), SimulatedDeviceState::DefaultPreset(8));
}

TEST_F(SimulatedDeviceTest, MiniSwitchesByOneSlotNumber)
{
    SetUpRig(SimulatedDeviceConfig::Mini());
    EXPECT_TRUE(set(56, {11}));
    // On a mini the slot number stands in the second place, with 0 in the first.
    EXPECT_EQ(get(16), (Bytes{0, 11}));
    const Bytes change{0xC0, 3};
    rig->link->Send(change.data(), 2);
    ASSERT_TRUE(rig->device.WaitForReceived(2));
    EXPECT_EQ(get(16), (Bytes{0, 11})) << "a mini ignores program changes";
    EXPECT_EQ(download(13, 0, 2), SimulatedDeviceState::DefaultPreset(13));
}

TEST_F(SimulatedDeviceTest, KeepsCustomMidiLists)
{
    SetUpRig({});
    EXPECT_TRUE(set(2, {1, 0, 0, 0, 1, 74, 2, 0, 0, 0}));
    EXPECT_TRUE(set(2, {2, 0, 0, 0, 1, 75, 3, 0, 0, 0, 1, 74, 4, 0, 0, 0}));
    // A count of 0 asks for the whole list. The second set replaced the value kept for 1, 74 and
    // added 1, 75, and the list comes back in key order although 75 was sent first.
    EXPECT_EQ(get(2, {0, 0, 0, 0}), (Bytes{2, 0, 0, 0, 1, 74, 4, 0, 0, 0, 1, 75, 3, 0, 0, 0}));
    // With a count, the keys that follow pick single records.
    EXPECT_EQ(get(2, {1, 0, 0, 0, 1, 75}), (Bytes{1, 0, 0, 0, 1, 75, 3, 0, 0, 0}));
    // Action 6 removes the given records and is answered here with action 7.
    EXPECT_FALSE(exchange(6, 2, {1, 0, 0, 0, 1, 74, 4, 0, 0, 0}, 7).empty());
    EXPECT_EQ(get(2, {0, 0, 0, 0}), (Bytes{1, 0, 0, 0, 1, 75, 3, 0, 0, 0}));
    // The count promises two records, but just two bytes follow.
    EXPECT_FALSE(set(2, {2, 0, 0, 0, 1, 75}, kAck, kSilentWait)) << "a malformed list is not acknowledged";

    EXPECT_TRUE(set(3, {1, 0, 0, 0, 1, 3, 2, 0, 0, 0, 4, 0, 0, 0}));
    EXPECT_EQ(get(3, {0, 0, 0, 0}), (Bytes{1, 0, 0, 0, 1, 3, 2, 0, 0, 0, 4, 0, 0, 0}));

    const Bytes entry{7, 0, 0, 0, 1, 0, 0, 0, 8, 0, 0, 0, 2, 0, 0, 0};
    Bytes list{1, 0, 0, 0};
    list.insert(list.end(), entry.begin(), entry.end());
    EXPECT_TRUE(set(24, list));
    // The first number of an entry, 7, is the key it is asked for by.
    EXPECT_EQ(get(24, {1, 0, 0, 0, 7, 0, 0, 0}), list);
    // For this opcode the removal is answered with action 6 itself, not 7.
    EXPECT_FALSE(exchange(6, 24, list, 6).empty());
    EXPECT_EQ(get(24, {0, 0, 0, 0}), (Bytes{0, 0, 0, 0}));
}

TEST_F(SimulatedDeviceTest, KeepsParametersBlocksAndSettings)
{
    SetUpRig({});
    // Parameter and on/off sets are not answered: a get after them shows them.
    const Bytes fx8index5{8, 0, 0, 0, 5, 0, 0, 0};
    Bytes setParameter = fx8index5;
    simwire::putFloat(setParameter, 0.25f);
    exchange(kSet, 4, setParameter, kAck, 0);
    // 0.25f is 0x3E800000, sent low byte first.
    EXPECT_EQ(get(4, fx8index5), (Bytes{0, 0, 0x80, 0x3E}));
    exchange(kSet, 21, {25, 0, 0, 0, 0}, kAck, 0);
    EXPECT_EQ(get(21, {25, 0, 0, 0}), (Bytes{0}));
    // A count of 2, then pairs of block and state: block 0 off, block 25 on.
    EXPECT_TRUE(set(5, {2, 0, 0, 0, 0, 0, 25, 1}));
    EXPECT_EQ(get(21, {25, 0, 0, 0}), (Bytes{1}));
    EXPECT_EQ(get(21, {0, 0, 0, 0}), (Bytes{0}));
    rig->device.WithState([](SimulatedDeviceState& state) { return state.switches[10] = 0; });
    EXPECT_EQ(get(22, {10, 0, 0, 0}), (Bytes{0}));
    EXPECT_TRUE(set(6, {8, 0, 0, 0, 9, 0, 0, 0}));

    // An array of three floats in one chunk: {1, 0, n, payload, sum}.
    Bytes array{24, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0};
    for (float value : {0.5f, -0.5f, 1.0f})
        simwire::putFloat(array, value);
    // The sum is worked out before it is appended, so it covers the 24 bytes of the two numbers,
    // the count and the floats. The chunk's length byte is then 25, the sum included.
    array.push_back(simwire::byteSum(array.data(), array.size()));
    Bytes chunk{1, 0, static_cast<uint8_t>(array.size())};
    chunk.insert(chunk.end(), array.begin(), array.end());
    EXPECT_TRUE(set(45, chunk));
    EXPECT_EQ(rig->device.WithState([](SimulatedDeviceState& state) {
        // The key is made of the two numbers that lead the payload.
        return state.arrays[{24, 0}];
    }),
              (std::vector<float>{0.5f, -0.5f, 1.0f}));

    EXPECT_TRUE(set(49, {6, 10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(get(49), (Bytes{6, 10, 20, 30, 40, 50, 60}));
    EXPECT_TRUE(set(59, {1}));
    EXPECT_EQ(get(59), (Bytes{1}));
    EXPECT_TRUE(set(61, {2, 0}));
    // What is set under 61 is read under 60, and what is set under 63 is read under 62.
    EXPECT_EQ(get(60), (Bytes{2, 0}));
    EXPECT_TRUE(set(63, {2, 1, 0, 0}));
    EXPECT_EQ(get(62), (Bytes{2, 1, 0, 0}));
}

TEST_F(SimulatedDeviceTest, InjectedFaultsSpoilTheAnswer)
{
    SetUpRig({});
    int code = 0;
    rig->device.InjectFault(kSet, 49, {SimulatedFault::RefuseAck, 0ms, 1});
    EXPECT_TRUE(exchange(kSet, 49, {6, 1, 2, 3, 4, 5, 6}, kAck, 1, &code).empty());
    // The refusal is a reply with another action than kAck, so the code differs from that of a
    // missing reply.
    EXPECT_EQ(code, kVlmResultWrongAction);
    rig->device.InjectFault(kGet, 48, {SimulatedFault::ShortPayload, 0ms, 1});
    EXPECT_EQ(get(48), (Bytes{1, 0, 0}));

    rig->device.InjectFault(kGet, 1, {SimulatedFault::WrongChunkModel, 0ms, 1});
    EXPECT_EQ(exchange(kGet, 1, {1, 2}, kGetReply, 2).at(0).at(2), 2) << "model 1 asked, 2 answered";
    rig->device.InjectFault(kGet, 1, {SimulatedFault::WrongChunkOrder, 0ms, 1});
    // Index 1 of a chunk is its place in the row, which should be 1 for the second.
    EXPECT_EQ(exchange(kGet, 1, {1, 2}, kGetReply, 2).at(1).at(1), 2) << "second chunk with index 2";
    rig->device.InjectFault(kGet, 1, {SimulatedFault::WrongChunkChecksum, 0ms, 1});
    const auto chunks = exchange(kGet, 1, {1, 2}, kGetReply, 2);
    const Bytes preset = SimulatedDeviceState::DefaultPreset(11);
    // The last chunk ends with the preset's sum, here one too high; the cast lets 255 + 1 wrap to
    // 0 as the byte does.
    EXPECT_EQ(chunks.at(1).back(), static_cast<uint8_t>(simwire::byteSum(preset.data(), preset.size()) + 1));

    rig->device.InjectBootloaderFault("GetFwStatus", {SimulatedFault::ShortPayload, 0ms, 1});
    EXPECT_TRUE(text("GetFwStatus", {}, kSilentWait).empty()) << "a 12-byte status reply is not routed to the firmware id";
    rig->device.InjectBootloaderFault("GetFwInfo", {SimulatedFault::OversizeReply, 0ms, 1});
    EXPECT_TRUE(text("GetFwInfo", {}, kSilentWait).empty()) << "too long for the 512-byte area";
    // The fault was used up by the request before, so this answer is complete again.
    EXPECT_EQ(text("GetFwInfo").size(), 107u);
}

TEST_F(SimulatedDeviceTest, RecordsWhatItHears)
{
    SetUpRig({});
    get(48);
    const Bytes change{0xB0, 1, 2};
    rig->link->Send(change.data(), 3);
    // The get has been answered by now, but the control change has no reply, so its arrival must
    // be awaited before the record is read.
    ASSERT_TRUE(rig->device.WaitForReceived(2));
    const auto heard = rig->device.Received();
    EXPECT_TRUE(heard[0].isFrame);
    EXPECT_EQ(heard[0].action, kGet);
    EXPECT_EQ(heard[0].opcode, 48);
    EXPECT_TRUE(heard[0].payload.empty());
    EXPECT_FALSE(heard[1].isFrame);
    EXPECT_EQ(heard[1].raw, change);
}
