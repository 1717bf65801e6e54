#pragma once

#include "SimulatedDeviceState.h"
#include "SimulatedDeviceWire.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <thread>
#include <vector>

// Faults the simulated device can be told to commit when it answers one kind
// of request.
enum class SimulatedFault
{
    Silence,            // no answer at all
    Delay,              // answers after FaultRule::delay
    WrongAction,        // answers with another action
    WrongOpcode,        // answers with another opcode
    BadChecksum,        // the answer's checksum byte is wrong
    OversizeReply,      // the answer is longer than any reply area (1024 bytes, 512 for the bootloader)
    ShortPayload,       // the answer's payload lacks its last byte (bootloader: its record is cut)
    WrongChunkModel,    // preset download: chunk 0 names another model
    WrongChunkOrder,    // preset download: chunk 1 carries index 2
    WrongChunkChecksum, // preset download: the last chunk's checksum is off by one
    RefuseAck,          // an acknowledgement says no: action 5 for frames, 0 for a flash write
};

struct FaultRule
{
    SimulatedFault fault = SimulatedFault::Silence;
    std::chrono::milliseconds delay{0};
    int times = -1; // how many requests it spoils; -1 for all
    int after = 0;  // how many requests it lets pass first
};

// One message the device heard, as it came and as the device read it.
struct ReceivedMessage
{
    std::vector<uint8_t> raw;
    bool isFrame = false;
    uint8_t sid = 0;
    uint8_t action = 0;
    uint8_t opcode = 0;
    std::vector<uint8_t> payload; // unpacked, frames only
    std::string word;             // a bootloader command, text messages only
};

// A head or mini device in-process, behind the same MIDI ports as a real one.
// It answers on its own thread, as MIDI input arrives on the input thread.
class SimulatedDevice
{
public:
    SimulatedDevice(std::unique_ptr<SimulatedDeviceWire> wire, SimulatedDeviceConfig config = {});
    ~SimulatedDevice();

    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    // What it heard.
    std::vector<ReceivedMessage> Received();
    std::vector<ReceivedMessage> ReceivedFrames(uint8_t action, uint8_t opcode);
    // Waits until it has heard `count` messages; false when it had not
    // within `timeout` (by default one that only a fault reaches).
    bool WaitForReceived(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    void ClearReceived();

    // Unasked messages, sent from the device's thread.
    void SendControlChange(uint8_t control, uint8_t value, uint8_t channel = 0);
    void SendProgramChange(uint8_t program, uint8_t channel = 0);
    void SendNotification(uint8_t action, uint8_t opcode, const std::vector<uint8_t>& payload, uint8_t sid = 0x7F);
    void SendRaw(const std::vector<uint8_t>& bytes);
    // Waits until everything queued so far has gone out.
    void Flush();

    void Unplug();
    void Plug();
    bool IsPlugged();
    // How often it has been plugged in: a restart shows as one more.
    int TimesPlugged();

    // Faults for requests of one action and opcode, or for one bootloader
    // command ("GetFwStatus", "GetFwInfo", "WriteFlash").
    void InjectFault(uint8_t action, uint8_t opcode, FaultRule rule);
    void InjectBootloaderFault(const std::string& word, FaultRule rule);
    void ClearFaults();

    // The device's memory, under its lock.
    template <typename Function>
    auto WithState(Function&& function)
    {
        std::lock_guard<std::mutex> scope(stateMutex);
        return function(state);
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Job
    {
        Clock::time_point due;
        uint64_t order;
        std::function<void()> work;
        bool operator>(const Job& other) const { return due != other.due ? due > other.due : order > other.order; }
    };

    void fromHost(const uint8_t* bytes, int length);
    void post(std::function<void()> work, Clock::duration after = {});
    void run();
    void handle(const std::vector<uint8_t>& bytes);
    void send(const SimulatedReply& reply, std::optional<SimulatedFault> fault);
    std::optional<FaultRule> takeFault(const std::string& key);

    const SimulatedDeviceConfig config;
    std::unique_ptr<SimulatedDeviceWire> wire;

    std::mutex stateMutex;
    SimulatedDeviceState state;

    std::mutex recordMutex;
    std::condition_variable recorded;
    std::vector<ReceivedMessage> received;
    std::map<std::string, FaultRule> faults;
    bool plugged = false;
    int plugs = 0;

    std::mutex jobMutex;
    std::condition_variable jobsChanged;
    std::priority_queue<Job, std::vector<Job>, std::greater<>> jobs;
    uint64_t jobCount = 0;
    bool busy = false;
    bool stopping = false;
    std::thread worker;
};
