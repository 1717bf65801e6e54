#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

enum class SimulatedDeviceKind
{
    Head, // 5 models x 5 types, switched by program change
    Mini, // 8 models x 2 types, one flat slot number, switched by opcode 56
};

struct SimulatedDeviceConfig
{
    SimulatedDeviceKind kind = SimulatedDeviceKind::Head;
    std::string portName = "T3 Simulated Head";
    std::array<uint8_t, 8> uuid{0x48, 0x45, 0x41, 0x44, 0x00, 0x00, 0x00, 0x01};
    std::string serial = "KV47SIM00001";
    std::string firmwareName = "T3H";
    std::string deviceName = "MIVO HEAD";
    std::array<uint8_t, 4> protocolVersion{1, 0, 0, 2};
    std::array<uint8_t, 4> firmwareVersion{1, 2, 0, 0};
    std::array<uint8_t, 4> bootloaderVersion{1, 0, 0, 0};
    bool startInBootloader = false;
    std::chrono::milliseconds restartDelay{50};

    static SimulatedDeviceConfig Head();
    static SimulatedDeviceConfig Mini();
};

// One message the simulated device sends back: a frame (sid, action, opcode,
// unpacked payload) or a bootloader text message (complete bytes).
struct SimulatedReply
{
    bool isText = false;
    std::vector<uint8_t> text;
    uint8_t sid = 0;
    uint8_t action = 0;
    uint8_t opcode = 0;
    std::vector<uint8_t> payload;

    std::vector<uint8_t> Compose() const;
};

// What the device does with one message from the host, apart from the wire
// and the clock: the replies, and whether it restarts (its ports go away for
// a while).
struct SimulatedAnswer
{
    std::vector<SimulatedReply> replies;
    bool restart = false;
};

// The device's memory and its answers: identity, bootloader and flash image,
// preset slots, custom MIDI lists, parameters, switches and settings. Not
// thread-safe; SimulatedDevice guards it.
class SimulatedDeviceState
{
public:
    explicit SimulatedDeviceState(const SimulatedDeviceConfig& config);

    SimulatedAnswer Answer(const uint8_t* bytes, int length);

    const SimulatedDeviceConfig& Config() const { return config; }
    int ModelCount() const;
    int TypeCount() const;
    int SlotCount() const { return ModelCount() * TypeCount(); }

    bool inBootloader = false;
    int currentSlot = 0;
    std::map<int, std::vector<uint8_t>> presets; // by slot index
    std::vector<uint8_t> flash;                  // what the bootloader wrote
    std::array<uint8_t, 84> firmwareInfo{};      // what GetFwInfo reports
    std::vector<std::array<uint8_t, 6>> customCC;
    std::vector<std::array<uint8_t, 10>> customPC;
    std::vector<std::array<uint8_t, 16>> customSwitches;
    std::map<std::pair<int32_t, int32_t>, float> parameters; // (fx id, index)
    std::map<int32_t, uint8_t> blockOn;                      // fx id
    std::map<int32_t, uint8_t> switches;                     // switch key
    std::map<std::pair<int32_t, int32_t>, std::vector<float>> arrays;
    std::vector<std::pair<int32_t, int32_t>> exchanges; // (old, new)
    std::string irMiscText;
    uint8_t blePower = 1;

    // Settings read and written whole, by the opcode of their get request.
    std::vector<uint8_t>& Setting(uint8_t getOpcode);

    void FactoryReset();
    static std::vector<uint8_t> DefaultPreset(int slot);

private:
    SimulatedAnswer answerFrame(const uint8_t* bytes, int length);
    SimulatedAnswer answerText(const uint8_t* bytes, int length);
    void afterRestart();

    // Frame answers; each gets the unpacked payload.
    using Payload = std::vector<uint8_t>;
    bool answerSetting(uint8_t action, uint8_t opcode, const Payload& in, SimulatedReply& reply);
    SimulatedAnswer answerPresets(uint8_t sid, uint8_t action, uint8_t opcode, const Payload& in);
    SimulatedAnswer answerCustomLists(uint8_t sid, uint8_t action, uint8_t opcode, const Payload& in);
    SimulatedAnswer answerBlocks(uint8_t sid, uint8_t action, uint8_t opcode, const Payload& in);
    int slotOf(int model, int type) const;

    struct Chunks
    {
        int total = 0;
        int next = 0;
        uint8_t model = 0;
        uint8_t type = 0;
        std::vector<uint8_t> data;
    };

    SimulatedDeviceConfig config;
    std::map<uint8_t, std::vector<uint8_t>> settings;
    std::map<uint8_t, Chunks> presetUploads; // by session id
    std::map<uint8_t, Chunks> arrayUploads;
};
