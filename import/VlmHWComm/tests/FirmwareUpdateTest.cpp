/*
 * Runs the firmware update, status and version sessions against a simulated head, then checks the
 * messages it recorded, the result codes and the flash. An update asks for status and information,
 * writes the image in 256-byte blocks and ends with a switch to the firmware. A device that runs
 * its firmware is switched to the bootloader before that, and callbacks reopen the link after a
 * restart. Injected faults drive the failure paths, and a scripted device that answers inside Send
 * feeds damaged replies to the same sessions.
 */
#include "FirmwareImageMaker.h"
#include "SimulatedDeviceLink.h"
#include "TestDevices.h"
#include "VlmSysEx.h"
#include "firmware/FirmwareSessions.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <thread>

namespace firmware_update_test
{
SimulatedDeviceConfig bootloaderHead()
{
    SimulatedDeviceConfig config = SimulatedDeviceConfig::Head();
    config.startInBootloader = true;
    return config;
}

std::vector<ReceivedMessage> withWord(SimulatedDevice& device, const std::string& word)
{
    std::vector<ReceivedMessage> found;
    for (auto& message : device.Received())
        if (message.word == word)
            found.push_back(message);
    return found;
}

void recordProgress(VlmDevice*, FirmwareUpdateSession*, int percent, void* user)
{
    static_cast<std::vector<int>*>(user)->push_back(percent);
}

// Waits for the restarted device and opens the link on its new ports.
bool reopen(VlmDevice* device, FirmwareUpdateSession*, void*)
{
    device->Close();
    // The device restarts a moment after the command; only a fault takes 30 s.
    for (int attempt = 0; attempt < 3000; ++attempt)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (device->Open())
            return true;
    }
    return false;
}

bool refuse(VlmDevice*, FirmwareUpdateSession*, void*)
{
    return false;
}

// 600 bytes make two full blocks of 256 and one of 88. Progress is the share written, cut to a
// whole number: 256 of 600 gives 42, 512 of 600 gives 85.
TEST(FirmwareUpdate, SixHundredBytesGoInThreeBlocksWithProgress)
{
    SimulatedDeviceLink rig(bootloaderHead());
    std::vector<uint8_t> image(600);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7 + 1);
    FirmwareUpdateSession update(image.data(), static_cast<int>(image.size()), "T3H|KSer|T3MN");
    std::vector<int> progress;
    update.SetProgressCallback(&recordProgress, &progress);
    ASSERT_TRUE(update.Perform(rig.link.get())) << update.GetResultCode();

    EXPECT_EQ(progress, (std::vector<int>{42, 85, 100}));
    // Six messages are expected: status, information, three writes and the switch. Waiting for
    // that count keeps the checks below from running before the switch is recorded.
    ASSERT_TRUE(rig.device.WaitForReceived(6)); // the last switch has no reply
    const auto writes = withWord(rig.device, "WriteFlash");
    ASSERT_EQ(writes.size(), 3u);
    // The offset goes out with its lowest seven bits first: 256 is 2 * 128 and becomes 0, 2, 0, 0,
    // and 512 becomes 0, 4, 0, 0.
    const uint8_t offsets[3][4] = {{0, 0, 0, 0}, {0, 2, 0, 0}, {0, 4, 0, 0}};
    for (int i = 0; i < 3; ++i)
    {
        // 310 bytes are the start byte, the ten letters of WriteFlash, four offset bytes, 294 data
        // bytes and the end byte. That puts the offset at index 11 and the data at 15.
        ASSERT_EQ(writes[i].raw.size(), 310u);
        EXPECT_TRUE(std::equal(offsets[i], offsets[i] + 4, writes[i].raw.begin() + 11)) << i;
    }
    uint8_t last[257] = {};
    // A block and its checksum are 257 bytes or 2056 bits, which take 294 bytes of seven bits.
    VlmSysEx::SetupGeneralDataFromMidiData(writes[2].raw.data() + 15, last, 294);
    EXPECT_TRUE(std::equal(image.begin() + 512, image.end(), last));
    EXPECT_TRUE(std::all_of(last + 88, last + 256, [](uint8_t b) { return b == 0; }));
    // The checksum is the sum of the block's bytes modulo 256. Zero padding adds nothing, so
    // summing the 88 image bytes is enough.
    uint8_t sum = 0;
    for (size_t i = 512; i < image.size(); ++i)
        sum = static_cast<uint8_t>(sum + image[i]);
    EXPECT_EQ(last[256], sum);

    // Already in its bootloader: no switch into it, one switch out at the end.
    const auto switches = withWord(rig.device, "SetFwStatus");
    ASSERT_EQ(switches.size(), 1u);
    // SetFwStatus has eleven letters after the start byte, so its argument is at index 12: 1
    // starts the firmware, 0 the bootloader.
    EXPECT_EQ(switches[0].raw[12], 1);
    const auto flash = rig.device.WithState([](SimulatedDeviceState& s) { return s.flash; });
    EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin()));
}

// 300 is 2 * 128 + 44, hence 0x2C, 0x02. Four groups of seven bits hold 28 bits, so 0x0FFFFFFF is
// the largest offset that fits.
TEST(FirmwareUpdate, OffsetsTravelInSevenBitGroups)
{
    uint8_t out[4] = {};
    EncodeFlashOffset(300, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0x2C, 0x02, 0x00, 0x00}));
    EncodeFlashOffset(0x0FFFFFFF, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0x7F, 0x7F, 0x7F, 0x7F}));
}

TEST(FirmwareUpdate, EmptyImageStartsTheFirmwareRightAfterTheInformation)
{
    SimulatedDeviceLink rig(bootloaderHead());
    FirmwareUpdateSession update(nullptr, 0, "T3H");
    ASSERT_TRUE(update.Perform(rig.link.get()));
    ASSERT_TRUE(rig.device.WaitForReceived(3));
    std::vector<std::string> words;
    for (const auto& message : rig.device.Received())
        words.push_back(message.word);
    EXPECT_EQ(words, (std::vector<std::string>{"GetFwStatus", "GetFwInfo", "SetFwStatus"}));
}

TEST(FirmwareUpdate, RunningFirmwareIsSwitchedToTheBootloaderFirst)
{
    SimulatedDeviceLink rig(SimulatedDeviceConfig::Head());
    const std::vector<uint8_t> image = MakeFirmwareImage({});
    FirmwareUpdateSession update(image.data(), static_cast<int>(image.size()), "T3H");
    // Both switches restart the device, and the same callback reopens the link after either one:
    // first so that blocks can be written, then so that the version request below gets an answer.
    update.SetSwitchBootloaderCallback(&reopen, nullptr);
    update.SetSwitchFirmwareCallback(&reopen, nullptr);
    ASSERT_TRUE(update.Perform(rig.link.get())) << update.GetResultCode();
    const auto switches = withWord(rig.device, "SetFwStatus");
    ASSERT_EQ(switches.size(), 2u); // the callback waited for the restart the last switch caused
    EXPECT_EQ(switches[0].raw[12], 0);
    EXPECT_EQ(switches[1].raw[12], 1);

    // The restarted device reports the record its new image carries.
    DownloadFirmwareVersionSession version;
    ASSERT_TRUE(version.Perform(rig.link.get()));
    EXPECT_EQ(version.GetFirmwareInfo().firmwareVersion, (std::array<uint8_t, 4>{1, 3, 0, 0}));
}

TEST(FirmwareUpdate, EachFailedStepHasItsCode)
{
    const std::vector<uint8_t> image(600, 1);
    {
        FirmwareUpdateSession update(image.data(), 600, "T3H");
        EXPECT_FALSE(update.Perform(nullptr));
        EXPECT_EQ(update.GetResultCode(), kVlmResultNoDevice);
    }
    {
        SimulatedDeviceLink rig(SimulatedDeviceConfig::Head());
        FirmwareUpdateSession update(image.data(), 600, "T3H");
        update.SetSwitchBootloaderCallback(&refuse, nullptr);
        EXPECT_FALSE(update.Perform(rig.link.get()));
        EXPECT_EQ(update.GetResultCode(), kVlmResultFwBootloaderRefused);
    }
    // Pairs the request that goes wrong and its fault with the code the update must report.
    // Different faults on one request share a code, as the code tells the step and not the kind of
    // fault.
    struct Case
    {
        const char* word;
        SimulatedFault fault;
        int code;
    };
    for (const Case& c : {Case{"GetFwStatus", SimulatedFault::Silence, kVlmResultFwStatus},
                          Case{"GetFwInfo", SimulatedFault::Silence, kVlmResultFwInfo},
                          Case{"GetFwInfo", SimulatedFault::ShortPayload, kVlmResultFwInfo},
                          Case{"GetFwInfo", SimulatedFault::OversizeReply, kVlmResultFwInfo},
                          Case{"WriteFlash", SimulatedFault::RefuseAck, kVlmResultFwFlashWrite},
                          Case{"WriteFlash", SimulatedFault::Silence, kVlmResultFwFlashWrite}})
    {
        const std::string named = std::string(c.word) + ", fault " + std::to_string(static_cast<int>(c.fault));
        // A silent step costs the reply time-out, so a silent case runs with a short
        // one; a wrong answer is waited for as long as only a fault runs out of. The
        // steps before the silent one must be answered within that short wait too:
        // where a loaded machine answered one later, the session stopped before the
        // faulted step, and the case runs again with twice the wait.
        const bool silent = c.fault == SimulatedFault::Silence;
        const DeviceTimings answered = SimulatedDeviceLink::ShortTimings();
        DeviceTimings timings = silent ? SimulatedDeviceLink::SilentTimings() : answered;
        // Each pass builds a new device and session, so nothing recorded in an earlier try counts.
        // The loop ends because the time-out doubles until it is no longer below the normal one;
        // then the result is checked whatever was reached.
        for (;;)
        {
            SimulatedDeviceLink rig(bootloaderHead(), timings);
            rig.device.InjectBootloaderFault(c.word, {c.fault});
            FirmwareUpdateSession update(image.data(), 600, "T3H");
            const bool done = update.Perform(rig.link.get());
            const bool reached = !withWord(rig.device, c.word).empty();
            if (!reached && timings.replyTimeout < answered.replyTimeout)
            {
                timings.replyTimeout *= 2;
                continue;
            }
            EXPECT_FALSE(done) << named;
            EXPECT_EQ(update.GetResultCode(), c.code)
                << named << ", reply time-out " << timings.replyTimeout.count() << " ms";
            // A failed update must not start the firmware, as the flash may hold just a part of
            // the image.
            EXPECT_TRUE(withWord(rig.device, "SetFwStatus").empty()) << named;
            break;
        }
    }
}

TEST(FirmwareRequests, StatusAndInformation)
{
    SimulatedDeviceLink rig(SimulatedDeviceConfig::Head());
    DownloadFirmwareStatusSession status;
    ASSERT_TRUE(status.Perform(rig.link.get()));
    EXPECT_EQ(status.GetStatus(), 1);
    DownloadFirmwareVersionSession version;
    ASSERT_TRUE(version.Perform(rig.link.get()));
    EXPECT_EQ(version.GetFirmwareInfo().Name(), "T3H");
    EXPECT_EQ(version.GetFirmwareInfo().firmwareVersion, (std::array<uint8_t, 4>{1, 2, 0, 0}));

    DownloadFirmwareStatusSession noDevice;
    EXPECT_FALSE(noDevice.Perform(nullptr));
    EXPECT_EQ(noDevice.GetResultCode(), kVlmResultNoDevice);

    // The version session on its own tells a short record from a missing reply;
    // FirmwareUpdateSession reports kVlmResultFwInfo for both.
    rig.device.InjectBootloaderFault("GetFwInfo", {SimulatedFault::ShortPayload});
    DownloadFirmwareVersionSession shortRecord;
    EXPECT_FALSE(shortRecord.Perform(rig.link.get()));
    EXPECT_EQ(shortRecord.GetResultCode(), kVlmResultReplyLength);
}

TEST(FirmwareRequests, VersionFromAnImageFile)
{
    ScopedTempHome home;
    const std::string path = (home.path() / "fw.bin").string();
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // it is read. Opening it again empties it, which lets the second call leave a shorter file.
    auto write = [&path](const std::vector<uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    };
    // The version is in bytes 1032 to 1035, so 1036 bytes are the shortest file that holds it.
    // Byte 1034 stays 0 and is the third number of 1.4.0.9.
    std::vector<uint8_t> bytes(1036, 0);
    bytes[1032] = 1;
    bytes[1033] = 4;
    bytes[1035] = 9;
    write(bytes);
    uint8_t version[4] = {};
    ASSERT_TRUE(GetFwVersionFromBinary(path, version));
    EXPECT_EQ(std::vector<uint8_t>(version, version + 4), (std::vector<uint8_t>{1, 4, 0, 9}));

    bytes.pop_back();
    write(bytes);
    EXPECT_FALSE(GetFwVersionFromBinary(path, version));
    EXPECT_FALSE(GetFwVersionFromBinary((home.path() / "missing.bin").string(), version));
}

// Answers each bootloader message with whatever the test makes of it, in an
// exact-size copy so that a read past a reply shows under the sanitizers.
class ScriptedBootloader : public RecordingDevice
{
public:
    using Answer = std::function<std::vector<uint8_t>(const std::vector<uint8_t>& sent)>;
    ScriptedBootloader(Answer answer, const DeviceTimings& timings) : RecordingDevice(timings), answer(std::move(answer))
    {
    }
    // The reply is delivered before Send returns, so a session has to be ready for it before it
    // sends. An empty answer stands for silence and leads to no OnReadNext call.
    int Send(const uint8_t* bytes, int length) override
    {
        RecordingDevice::Send(bytes, length);
        const std::vector<uint8_t> reply = answer(std::vector<uint8_t>(bytes, bytes + length));
        if (!reply.empty())
        {
            std::unique_ptr<uint8_t[]> exact(new uint8_t[reply.size()]);
            std::copy(reply.begin(), reply.end(), exact.get());
            OnReadNext(exact.get(), static_cast<int>(reply.size()));
        }
        return length;
    }

private:
    Answer answer;
};

std::vector<uint8_t> textReply(const std::string& word, std::vector<uint8_t> body)
{
    std::vector<uint8_t> reply(word.size() + body.size() + 2);
    reply.front() = 0xF0;
    std::copy(word.begin(), word.end(), reply.begin() + 1);
    std::copy(body.begin(), body.end(), reply.begin() + 1 + static_cast<std::ptrdiff_t>(word.size()));
    reply.back() = 0xF7;
    return reply;
}

// Cut, grown past the reply area and bit-flipped bootloader replies: every
// request fails with its code or succeeds, and nothing is read past a reply.
TEST(FirmwareRequests, GarbledBootloaderRepliesAreRefused)
{
    std::mt19937 random(74);
    std::vector<uint8_t> record(96, 0x11);
    const std::vector<std::vector<uint8_t>> replies = {textReply("RetFwStatus", {0}), textReply("RetFwInfo", record),
                                                       textReply("RetWriteFlash", {0, 0, 0, 0, 1})};
    // With equal chances the reply is cut to anything from no bytes to its full length, grows by
    // 400 to 699 bytes before the end byte, has one bit flipped or stays whole. The generator
    // starts from a fixed number, so the same requests meet the same damage in each run.
    auto garble = [&random](std::vector<uint8_t> reply) {
        switch (random() % 4)
        {
        case 0: reply.resize(random() % (reply.size() + 1)); break;
        case 1: reply.insert(reply.end() - 1, 400 + random() % 300, 0x7F); break;
        case 2: reply[random() % reply.size()] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
        default: break;
        }
        return reply;
    };
    DeviceTimings timings;
    timings.replyTimeout = std::chrono::milliseconds(1);
    ScriptedBootloader device(
        [&](const std::vector<uint8_t>& sent) {
            // Takes at most nine letters after the start byte, which is why the words below are
            // cut to nine. SetFwStatus matches none of them and gets no answer.
            const std::string word(sent.begin() + 1, sent.begin() + std::min<size_t>(sent.size(), 10));
            if (word.rfind("GetFwStat", 0) == 0)
                return garble(replies[0]);
            if (word.rfind("GetFwInfo", 0) == 0)
                return garble(replies[1]);
            if (word.rfind("WriteFlas", 0) == 0)
                return garble(replies[2]);
            return std::vector<uint8_t>{};
        },
        timings);
    const std::vector<uint8_t> image(300, 3);
    for (int round = 0; round < 300; ++round)
    {
        DownloadFirmwareStatusSession status;
        if (!status.Perform(&device))
        {
            ASSERT_EQ(status.GetResultCode(), kVlmResultNoReply);
        }
        DownloadFirmwareVersionSession version;
        if (!version.Perform(&device))
        {
            const int code = version.GetResultCode();
            ASSERT_TRUE(code == kVlmResultNoReply || code == kVlmResultReplyLength) << code;
        }
        FirmwareUpdateSession update(image.data(), static_cast<int>(image.size()), "T3H");
        if (!update.Perform(&device))
        {
            ASSERT_GE(update.GetResultCode(), kVlmResultFwStatus);
        }
    }
}
} // namespace firmware_update_test
