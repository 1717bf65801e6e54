/*
 * Plays the device's side of the protocol on a plain memory model: each host message goes into
 * Answer, which changes that memory and returns the replies to send. Messages that start with F0
 * but are not frames go to answerText, which also switches modes and writes flash. Frames go to
 * answerFrame, which tries the settings table before the preset, list and block handlers. The
 * constructor ends with FactoryReset so that settings and presets exist before the first request.
 * Flash contents outlive a change of mode, and afterRestart takes the new firmware record from
 * them.
 */
#include "SimulatedDeviceState.h"

#include "SimulatedWire.h"
#include "VlmSysEx.h"

#include <cstring>

namespace
{
constexpr uint8_t kGet = 2, kSet = 1, kGetReply = 3, kAck = 4;

// Settings kept as their reply bytes: set with (action 1, set opcode), read
// with (action 2, get opcode). 0 marks a missing direction.
struct SettingRow
{
    uint8_t setOpcode;
    uint8_t getOpcode;
};
// Searched from the top, and the first match wins. A set is stored under the row's get opcode, so
// a value set with 61 comes back from a get with 60. Opcode 82 has two rows: its set is
// acknowledged but not kept, and its get returns the stored list.
constexpr SettingRow kSettingRows[] = {
    {17, 17}, // device name, with its terminating zero
    {35, 35}, // serial number {u32 length, bytes}
    {23, 0},  // Bluetooth name
    {0, 48},  // MIDI protocol version
    {0, 58},  // front-panel version
    {49, 49}, // output levels {6, six levels}
    {50, 50}, // save output levels
    {51, 51}, // mini output {type, level}
    {57, 57}, // effects loop
    {59, 59}, // MIDI thru
    {80, 80}, // MIDI channel
    {81, 81}, // bypass
    {82, 0},  // footswitch set
    {0, 82},  // footswitch list
    {44, 0},  // DSP bypass
    {96, 96}, // tempo mode
    {97, 97}, // MIDI clock mode
    {98, 98}, // tempo
    {61, 60}, // preset migrate version
    {63, 62}, // preset migrate session id
    {0, 32},  // realtime volume
    {0, 33},  // transformer needle
    {0, 40},  // input, output and transformer levels
};

// minLength counts the whole message and must cover at least F0 and the word, since memcmp reads
// that far unchecked. For GetFwStatus it is 13: F0, eleven letters, F7.
bool startsWithWord(const uint8_t* bytes, int length, const char* word, int minLength)
{
    const auto size = static_cast<int>(std::strlen(word));
    return length >= minLength && bytes[0] == 0xF0 && std::memcmp(bytes + 1, word, static_cast<size_t>(size)) == 0;
}

// Copies body unchanged between F0 and F7, so its bytes must already be below 128; GetFwInfo packs
// its record first for that reason.
SimulatedReply textReply(const char* word, const std::vector<uint8_t>& body)
{
    SimulatedReply reply;
    reply.isText = true;
    reply.text.push_back(0xF0);
    for (const char* c = word; *c != 0; ++c)
        reply.text.push_back(static_cast<uint8_t>(*c));
    for (uint8_t byte : body)
        reply.text.push_back(byte);
    reply.text.push_back(0xF7);
    return reply;
}
} // namespace

SimulatedDeviceConfig SimulatedDeviceConfig::Head()
{
    return {};
}

SimulatedDeviceConfig SimulatedDeviceConfig::Mini()
{
    SimulatedDeviceConfig config;
    config.kind = SimulatedDeviceKind::Mini;
    config.portName = "T3 Simulated Mini";
    config.uuid = {0x4D, 0x49, 0x4E, 0x49, 0x00, 0x00, 0x00, 0x01};
    config.serial = "KW63SIM00001";
    config.firmwareName = "T3MN";
    config.deviceName = "MIVO Mini";
    return config;
}

std::vector<uint8_t> SimulatedReply::Compose() const
{
    if (isText)
        return text;
    std::vector<uint8_t> frame(static_cast<size_t>(VlmSysEx::FrameLength(static_cast<int>(payload.size()))));
    VlmSysEx::ComposeVlmSysEx(sid, action, opcode, payload.data(), static_cast<int32_t>(payload.size()), frame.data());
    return frame;
}

SimulatedDeviceState::SimulatedDeviceState(const SimulatedDeviceConfig& config) : config(config)
{
    inBootloader = config.startInBootloader;
    // The name takes bytes 0-3, the bootloader version 4-7 and the firmware version 8-11; the rest
    // stays zero. The min keeps a long name out of the version bytes, and a short one such as T3H
    // leaves byte 3 zero.
    std::memcpy(firmwareInfo.data(), config.firmwareName.data(), std::min<size_t>(4, config.firmwareName.size()));
    std::memcpy(firmwareInfo.data() + 4, config.bootloaderVersion.data(), 4);
    std::memcpy(firmwareInfo.data() + 8, config.firmwareVersion.data(), 4);
    FactoryReset();
}

int SimulatedDeviceState::ModelCount() const
{
    return config.kind == SimulatedDeviceKind::Head ? 5 : 8;
}
int SimulatedDeviceState::TypeCount() const
{
    return config.kind == SimulatedDeviceKind::Head ? 5 : 2;
}

std::vector<uint8_t> SimulatedDeviceState::DefaultPreset(int slot)
{
    // Two download chunks long, different in every slot.
    std::vector<uint8_t> preset(260);
    // The cast keeps the sum modulo 256: slot 10 starts with 310 - 256 = 54, followed by 61.
    for (size_t i = 0; i < preset.size(); ++i)
        preset[i] = static_cast<uint8_t>(slot * 31 + static_cast<int>(i) * 7);
    return preset;
}

// Leaves the flash image, the firmware record and the bootloader mode as they are. Each nonzero
// get opcode in kSettingRows needs a value here, or its first reply would carry an empty payload.
void SimulatedDeviceState::FactoryReset()
{
    presets.clear();
    for (int slot = 0; slot < SlotCount(); ++slot)
        presets[slot] = DefaultPreset(slot);
    currentSlot = 0;
    customCC.clear();
    customPC.clear();
    customSwitches.clear();
    parameters.clear();
    blockOn.clear();
    arrays.clear();
    settings.clear();

    std::vector<uint8_t> name(config.deviceName.begin(), config.deviceName.end());
    name.push_back(0);
    settings[17] = name;
    std::vector<uint8_t> serial;
    simwire::put32(serial, static_cast<uint32_t>(config.serial.size()));
    serial.insert(serial.end(), config.serial.begin(), config.serial.end());
    settings[35] = serial;
    settings[48] = {config.protocolVersion.begin(), config.protocolVersion.end()};
    settings[58] = {1, 0, 0};
    settings[49] = {6, 100, 100, 100, 100, 100, 100};
    settings[50] = {0};
    settings[51] = {0, 100};
    settings[57] = std::vector<uint8_t>(8, 0);
    settings[59] = {0};
    settings[80] = {0};
    settings[81] = {0};
    settings[82] = {0};
    settings[96] = {0};
    settings[97] = {0};
    std::vector<uint8_t> bpm;
    simwire::putFloat(bpm, 120.0f);
    settings[98] = bpm;
    settings[60] = {1, 0};
    settings[62] = {0, 0, 0, 0};
    settings[32] = std::vector<uint8_t>(8, 0);
    settings[33] = std::vector<uint8_t>(4, 0);
    std::vector<uint8_t> levels;
    for (float level : {0.25f, 0.5f, 0.75f})
        simwire::putFloat(levels, level);
    settings[40] = levels;
}

// An opcode not stored yet gets an empty entry. The reference survives the adding of other
// settings, but not FactoryReset, which clears the map.
std::vector<uint8_t>& SimulatedDeviceState::Setting(uint8_t getOpcode)
{
    return settings[getOpcode];
}

SimulatedAnswer SimulatedDeviceState::Answer(const uint8_t* bytes, int length)
{
    if (bytes == nullptr || length <= 0)
        return {};
    // Tested before the mode, because text messages are answered in firmware and bootloader alike.
    if (bytes[0] == 0xF0 && !VlmSysEx::IsVlmSysEx(bytes, length))
        return answerText(bytes, length);
    if (inBootloader)
        return {}; // the bootloader speaks only its text messages
    if (VlmSysEx::IsVlmSysEx(bytes, length))
        return answerFrame(bytes, length);
    // A program change on channel 1 switches a head's preset.
    if (length >= 2 && bytes[0] == 0xC0 && config.kind == SimulatedDeviceKind::Head && bytes[1] < SlotCount())
        currentSlot = bytes[1];
    return {};
}

SimulatedAnswer SimulatedDeviceState::answerText(const uint8_t* bytes, int length)
{
    SimulatedAnswer answer;
    if (startsWithWord(bytes, length, "GetFwStatus", 13))
        answer.replies.push_back(textReply("RetFwStatus", {static_cast<uint8_t>(inBootloader ? 0 : 1)}));
    else if (startsWithWord(bytes, length, "SetFwStatus", 14))
    {
        // F0 is byte 0 and the eleven letters fill bytes 1-11, which puts the wanted mode in byte
        // 12.
        const bool toFirmware = bytes[12] == 1;
        // True only when the wanted mode differs from the present one; asking for the present mode
        // brings neither restart nor reply.
        if (toFirmware == inBootloader)
        {
            inBootloader = !toFirmware;
            answer.restart = true;
            if (toFirmware)
                afterRestart();
        }
    }
    else if (startsWithWord(bytes, length, "GetFwInfo", 11))
    {
        std::vector<uint8_t> packed(VlmSysEx::PackedLength(firmwareInfo.size()));
        VlmSysEx::SetupMidiDataFromGeneralData(packed.data(), firmwareInfo.data(), firmwareInfo.size());
        answer.replies.push_back(textReply("RetFwInfo", packed));
    }
    else if (inBootloader && startsWithWord(bytes, length, "WriteFlash", 310))
    {
        // Four 7-bit bytes, lowest first: 0, 8, 0, 0 gives 8 << 7 = 1024. The 310 bytes are F0,
        // ten letters, these four, 294 packed bytes and F7.
        const uint32_t offset = static_cast<uint32_t>(bytes[11]) | static_cast<uint32_t>(bytes[12]) << 7
                                | static_cast<uint32_t>(bytes[13]) << 14 | static_cast<uint32_t>(bytes[14]) << 21;
        uint8_t block[257] = {};
        VlmSysEx::SetupGeneralDataFromMidiData(bytes + 15, block, 294);
        constexpr uint32_t kFlashSize = 1u << 20;
        // The offset has at most 28 bits, so adding 256 cannot wrap. Byte 256 of the unpacked
        // block is the checksum of the 256 before it.
        const bool written = offset + 256 <= kFlashSize && simwire::byteSum(block, 256) == block[256];
        if (written)
        {
            // The image grows only to the end of the highest block written; gaps below it are
            // filled with zeros.
            if (flash.size() < offset + 256)
                flash.resize(offset + 256);
            std::memcpy(flash.data() + offset, block, 256);
        }
        // A refused block is answered too, with 0 as the last byte, so the host can tell refusal
        // from silence.
        answer.replies.push_back(textReply("RetWriteFlash", {0, 0, 0, 0, static_cast<uint8_t>(written ? 1 : 0)}));
    }
    return answer;
}

// An image shorter than 1108 bytes (1024 + 84) leaves the old record in place.
void SimulatedDeviceState::afterRestart()
{
    // New firmware reports the information record it carries.
    if (flash.size() >= 1024 + firmwareInfo.size())
        std::memcpy(firmwareInfo.data(), flash.data() + 1024, firmwareInfo.size());
}

SimulatedAnswer SimulatedDeviceState::answerFrame(const uint8_t* bytes, int length)
{
    const uint8_t sid = VlmSysEx::GetSid(bytes, length);
    const uint8_t action = VlmSysEx::GetOpMsb(bytes, length);
    const uint8_t opcode = VlmSysEx::GetOpLsb(bytes, length);
    Payload in(VlmSysEx::UnpackedLength(static_cast<uint32_t>(length - VlmSysEx::kMinFrameLength)));
    VlmSysEx::GetOpData8(bytes, length, in.data(), static_cast<int>(in.size()));

    SimulatedAnswer answer;
    SimulatedReply reply;
    reply.sid = sid;
    if (action == kGet && opcode == 18)
    {
        reply.action = kGetReply;
        reply.opcode = 18;
        reply.payload.assign(config.uuid.begin(), config.uuid.end());
        answer.replies.push_back(reply);
        return answer;
    }
    if (opcode == 25 && (action == kSet || action == kGet))
    {
        if (action == kSet)
        {
            // The payload is ignored: from the initial 1, one set makes the next get return 0,
            // whatever was sent.
            blePower ^= 1; // toggles, no answer
            return answer;
        }
        answer.replies.push_back({false, {}, sid, kGetReply, 25, {blePower}});
        return answer;
    }
    if (answerSetting(action, opcode, in, reply))
    {
        answer.replies.push_back(reply);
        return answer;
    }
    // No reply means either "not my request" or "refused", so a refused request also runs through
    // the later handlers. That does no harm as long as no two handlers share a pair of action and
    // opcode.
    answer = answerPresets(sid, action, opcode, in);
    if (!answer.replies.empty())
        return answer;
    answer = answerCustomLists(sid, action, opcode, in);
    if (!answer.replies.empty())
        return answer;
    return answerBlocks(sid, action, opcode, in);
}

// Fills in all of reply but the sid, which the caller has set. A set payload is stored whole,
// without a length check, so a get returns exactly the bytes last set.
bool SimulatedDeviceState::answerSetting(uint8_t action, uint8_t opcode, const Payload& in, SimulatedReply& reply)
{
    for (const SettingRow& row : kSettingRows)
    {
        if (action == kSet && row.setOpcode == opcode)
        {
            // Rows without a get opcode are acknowledged and their payload is dropped.
            if (row.getOpcode != 0)
                settings[row.getOpcode] = in;
            reply.action = kAck;
            reply.opcode = opcode;
            return true;
        }
        if (action == kGet && row.getOpcode == opcode)
        {
            reply.action = kGetReply;
            reply.opcode = opcode;
            reply.payload = settings[opcode];
            return true;
        }
    }
    return false;
}
