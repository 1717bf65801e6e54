/*
 * Gives the device settings their request classes, each concrete one fixing an opcode and, for a
 * get, the reply length it accepts. A caller constructs a set with its argument or a get without
 * one, performs it, and then reads the result of a get; until a reply is accepted, that result is
 * the zero or empty default. The bases run the exchange and call Build or Accept for the payload.
 * Where a setting has both a get and a set they share an opcode and differ in the action, except
 * for the two preset migration pairs.
 */
#pragma once

#include "SettingRequestBases.h"

#include <array>
#include <string>

// The device's settings and information outside presets, one request each.
// Enumerations travel as one byte with the device's values, unchanged.
enum class MidiThruMode : uint8_t
{
    Off = 0,
    On = 1,
};
// No enumerators are named, but the fixed uint8_t base lets a variable of this type hold any byte
// the device sends. The same goes for MidiClockMode.
enum class TempoMode : uint8_t
{
};
enum class MidiClockMode : uint8_t
{
};

// SetFxLoopParameterSession fills this by position as {enabled, setting, value}, so reordering the
// fields breaks it. On the wire they take 2, 2 and 4 bytes in the same order.
struct FxLoopParameter
{
    bool loopEnabled = false;
    int loopSetting = 0; // 16 bits on the wire
    float loopValue = 0;
};

// Name and identity

// The name up to its first zero byte, at most 16 bytes (a longer reply is cut).
class GetDeviceNameSession : public SettingGetRequest
{
public:
    static constexpr size_t kMaxLength = 16;
    // The size is 0 because Accept finds the end of the name itself.
    GetDeviceNameSession() : SettingGetRequest(17, Length::FromStart, 0) {}
    const std::string& GetResult() const { return name; }

protected:
    bool Accept(const VlmReply& reply) override;

private:
    std::string name;
};

// Sent with a terminating zero.
class SetDeviceNameSession : public SettingSetRequest
{
public:
    // The name "abc" goes out as 4 bytes, the last one zero.
    explicit SetDeviceNameSession(std::string name) : SettingSetRequest(17), name(std::move(name)) {}

protected:
    bool Build(vlmpayload::Writer& writer) const override;

private:
    std::string name;
};

// A text as {u32 length, bytes}: the Bluetooth name and the serial number.
class LengthTextSet : public SettingSetRequest
{
protected:
    // A derived class supplies just the opcode. The text "abc" goes out as the u32 3 followed by 3
    // bytes, 7 in all.
    LengthTextSet(uint8_t opcode, std::string text) : SettingSetRequest(opcode), text(std::move(text)) {}
    bool Build(vlmpayload::Writer& writer) const override;

private:
    std::string text;
};

class UploadBleSsidSession : public LengthTextSet
{
public:
    explicit UploadBleSsidSession(std::string name) : LengthTextSet(23, std::move(name)) {}
};

class UploadSerialNumberSession : public LengthTextSet
{
public:
    explicit UploadSerialNumberSession(std::string serial) : LengthTextSet(35, std::move(serial)) {}
};

// Toggles Bluetooth power; nothing is awaited.
class UploadBlePowerToggleSession : public SettingSetRequest
{
public:
    // The false drops the wait for the acknowledgement, so success does not confirm that the
    // device has switched; GetBlePowerStatusSession asks for the state.
    UploadBlePowerToggleSession() : SettingSetRequest(25, false) {}

protected:
    // The opcode alone is the command, so the payload stays empty and there is no argument to
    // refuse.
    bool Build(vlmpayload::Writer&) const override { return true; }
};

// Shares opcode 25 with the toggle; the get action is what makes this a query and not another
// switch.
class GetBlePowerStatusSession : public ValueSettingGet<uint8_t>
{
public:
    GetBlePowerStatusSession() : ValueSettingGet(25, Length::FromStart) {}
};

// {u32 n, n bytes}; an n beyond the bytes received fails with 7.
class DownloadSerialNumberSession : public SettingGetRequest
{
public:
    // At least 4 bytes must arrive, because Accept reads the length field before it can compare it
    // with the rest.
    DownloadSerialNumberSession() : SettingGetRequest(35, Length::AtLeast, 4) {}
    const std::string& GetResult() const { return serial; }

protected:
    bool Accept(const VlmReply& reply) override;

private:
    std::string serial;
};

// Versions

class DownloadMidiVersionSession : public BytesSettingGet<4>
{
public:
    // A reply longer than 4 bytes is accepted and its first 4 are kept.
    DownloadMidiVersionSession() : BytesSettingGet(48, Length::AtLeast) {}
};

class GetFrontPanelVersion : public BytesSettingGet<3>
{
public:
    // Unlike the MIDI version, a reply of any length other than 3 fails.
    GetFrontPanelVersion() : BytesSettingGet(58, Length::Exactly) {}
};

// Output levels

// {6, six levels}; a first byte other than 6 fails with 7.
class DownloadOutputVolumeSession : public SettingGetRequest
{
public:
    DownloadOutputVolumeSession() : SettingGetRequest(49, Length::FromStart, 0) {}
    const std::array<uint8_t, 6>& GetResult() const { return levels; }

protected:
    bool Accept(const VlmReply& reply) override;

private:
    std::array<uint8_t, 6> levels{};
};

class UploadOutputVolumeSession : public SettingSetRequest
{
public:
    // The levels are copied into the request, so the caller's array may change or go away before
    // the request is performed.
    explicit UploadOutputVolumeSession(const std::array<uint8_t, 6>& levels) : SettingSetRequest(49), levels(levels) {}

protected:
    // Writes the same 7 bytes the download expects: the count 6, then the six levels.
    bool Build(vlmpayload::Writer& writer) const override;

private:
    std::array<uint8_t, 6> levels;
};

class UploadSaveOutputVolumeSession : public ValueSettingSet<uint8_t>
{
public:
    explicit UploadSaveOutputVolumeSession(uint8_t value) : ValueSettingSet(50, value) {}
};

// Hands out the received byte as it is, with no conversion to bool.
class DownloadSaveOutputVolumeSession : public ValueSettingGet<uint8_t>
{
public:
    DownloadSaveOutputVolumeSession() : ValueSettingGet(50, Length::Exactly) {}
};

// Sets one output per request as {type, level}, 2 bytes, where UploadOutputVolumeSession sends all
// six levels at once.
class UploadOutputVolumeSessionForMini : public SettingSetRequest
{
public:
    enum class OutputType : uint8_t
    {
    };
    UploadOutputVolumeSessionForMini(OutputType type, uint8_t level) : SettingSetRequest(51), type(type), level(level)
    {
    }

protected:
    bool Build(vlmpayload::Writer& writer) const override;

private:
    OutputType type;
    uint8_t level;
};

class DownloadOutputVolumeSessionForMini : public BytesSettingGet<2>
{
public:
    DownloadOutputVolumeSessionForMini() : BytesSettingGet(51, Length::Exactly) {}
    // The cast does not check the byte, so a caller must be ready for a type it does not know.
    // Before a reply is accepted both getters give 0.
    UploadOutputVolumeSessionForMini::OutputType GetOutputType() const
    {
        return static_cast<UploadOutputVolumeSessionForMini::OutputType>(GetResult()[0]);
    }
    uint8_t GetVolumes() const { return GetResult()[1]; }
};

// Meters

class GetRealtimeVolumeSession : public SettingGetRequest
{
public:
    // Accept takes two u32 values from the reply, at offsets 0 and 4.
    GetRealtimeVolumeSession() : SettingGetRequest(32, Length::FromStart, 0) {}
    uint32_t GetFirst() const { return first; }
    uint32_t GetSecond() const { return second; }

protected:
    bool Accept(const VlmReply& reply) override;

private:
    uint32_t first = 0;
    uint32_t second = 0;
};

// The value is assembled low byte first: the bytes 01 02 00 00 give 513.
class GetTransformerNeedleDataSession : public ValueSettingGet<uint32_t>
{
public:
    GetTransformerNeedleDataSession() : ValueSettingGet(33, Length::FromStart) {}
};

// One reply carries all three readings as floats at offsets 0, 4 and 8, so they belong to the same
// exchange.
class GetRealtimeInfoSession : public SettingGetRequest
{
public:
    GetRealtimeInfoSession() : SettingGetRequest(40, Length::FromStart, 0) {}
    float GetInputVolume() const { return input; }
    float GetOutputVolume() const { return output; }
    float GetTransformerValue() const { return transformer; }

protected:
    bool Accept(const VlmReply& reply) override;

private:
    float input = 0;
    float output = 0;
    float transformer = 0;
};

// Effects loop

// After any failure GetResult() gives {false, 0, 0}.
class GetFxLoopParameterSession : public SettingGetRequest
{
public:
    GetFxLoopParameterSession() : SettingGetRequest(57, Length::Exactly, 8) {}
    const FxLoopParameter& GetResult() const { return loop; }

protected:
    bool do_perform(VlmDevice* device, int sid) override;
    bool Accept(const VlmReply& reply) override;

private:
    FxLoopParameter loop;
};

// A setting outside 0 to 65535 is refused with 17.
class SetFxLoopParameterSession : public SettingSetRequest
{
public:
    // Delegates to the constructor below, so both forms end in the same member and meet the same
    // range check in Build.
    SetFxLoopParameterSession(bool enabled, int setting, float value)
        : SetFxLoopParameterSession(FxLoopParameter{enabled, setting, value})
    {
    }
    explicit SetFxLoopParameterSession(const FxLoopParameter& loop) : SettingSetRequest(57), loop(loop) {}

protected:
    bool Build(vlmpayload::Writer& writer) const override;

private:
    FxLoopParameter loop;
};

// MIDI

class SetMidiThruModeSession : public SysCommandRequest
{
public:
    // Passes no range flag, so the byte of the mode is sent whatever its value.
    explicit SetMidiThruModeSession(MidiThruMode mode) : SysCommandRequest(59, static_cast<uint8_t>(mode)) {}
};

// The result is the raw byte, not a MidiThruMode; a caller has to cast it to compare it with Off
// or On.
class GetMidiThruModeSession : public ValueSettingGet<uint8_t>
{
public:
    GetMidiThruModeSession() : ValueSettingGet(59, Length::Exactly) {}
};

class UploadMidiChanSession : public ValueSettingSet<uint8_t>
{
public:
    // The channel is sent as given, neither shifted nor checked here, so the caller must use the
    // device's own numbering.
    explicit UploadMidiChanSession(uint8_t channel) : ValueSettingSet(80, channel) {}
};

class DownloadMidiChanSession : public ValueSettingGet<uint8_t>
{
public:
    DownloadMidiChanSession() : ValueSettingGet(80, Length::Exactly) {}
};

// Bypass and footswitches

// A status of 2 or more is refused with 17.
class SetBypassStatusSession : public SettingSetRequest
{
public:
    // The constructor takes any status. The refusal comes from Build, so it shows up as a failed
    // request and not at construction.
    explicit SetBypassStatusSession(uint8_t status) : SettingSetRequest(81), status(status) {}

protected:
    bool Build(vlmpayload::Writer& writer) const override;

private:
    uint8_t status;
};

class GetBypassStatusSession : public ValueSettingGet<uint8_t>
{
public:
    GetBypassStatusSession() : ValueSettingGet(81, Length::Exactly) {}
};

// Sent as {first, third, second}; any outside 0 to 255 is refused with 17.
class SetFootswitchStatusSession : public SettingSetRequest
{
public:
    // The parameters are wider than the byte sent so that -1 or 256 reaches Build and is refused,
    // instead of wrapping to 255 or 0 at the call.
    SetFootswitchStatusSession(int32_t first, int32_t second, int32_t third)
        : SettingSetRequest(82), first(first), second(second), third(third)
    {
    }

protected:
    bool Build(vlmpayload::Writer& writer) const override;

private:
    int32_t first;
    int32_t second;
    int32_t third;
};

// The footswitch list {n, n x {footswitch, type, model}} as styled JSON text.
class GetFootswitchStatusSession : public SettingGetRequest
{
public:
    GetFootswitchStatusSession() : SettingGetRequest(82, Length::FromStart, 0) {}
    const std::string& GetResult() const { return text; }

protected:
    bool do_perform(VlmDevice* device, int sid) override;
    bool Accept(const VlmReply& reply) override;

private:
    // Empty after a failed request, because do_perform clears it before the exchange.
    std::string text;
};

// A value above 1 is refused with 17.
class SetBypassDspSession : public SysCommandRequest
{
public:
    // The range is judged here and stored as a flag; the request is refused when it is performed.
    explicit SetBypassDspSession(uint8_t on) : SysCommandRequest(44, on, on <= 1) {}
};

// Tempo

class SetTempoModeSession : public SysCommandRequest
{
public:
    // Goes through VlmSysCommandHelper, while the matching get uses the settings frame with the
    // same opcode 96.
    explicit SetTempoModeSession(TempoMode mode) : SysCommandRequest(96, static_cast<uint8_t>(mode)) {}
};

// The enum is read through its underlying uint8_t, so the reply must be exactly 1 byte.
class GetTempoModeSession : public ValueSettingGet<TempoMode>
{
public:
    GetTempoModeSession() : ValueSettingGet(96, Length::Exactly) {}
};

class SetMidiClockModeSession : public SysCommandRequest
{
public:
    explicit SetMidiClockModeSession(MidiClockMode mode) : SysCommandRequest(97, static_cast<uint8_t>(mode)) {}
};

class GetMidiClockModeSession : public ValueSettingGet<MidiClockMode>
{
public:
    GetMidiClockModeSession() : ValueSettingGet(97, Length::Exactly) {}
};

// The tempo travels as a 4-byte float, fractions included, and is not range-checked here.
class SetBpmSession : public ValueSettingSet<float>
{
public:
    explicit SetBpmSession(float tempo) : ValueSettingSet(98, tempo) {}
};

class GetBpmSession : public ValueSettingGet<float>
{
public:
    GetBpmSession() : ValueSettingGet(98, Length::Exactly) {}
};

// Preset migration

class GetPresetMigrateVersion : public ValueSettingGet<uint16_t>
{
public:
    // Migration values use one opcode for the get and the next for the set: 60 and 61 for the
    // version, 62 and 63 for the session ID.
    GetPresetMigrateVersion() : ValueSettingGet(60, Length::Exactly) {}
};

class SetPresetMigrateVersion : public ValueSettingSet<uint16_t>
{
public:
    // Two bytes, low byte first: 0x0102 goes out as 02 01.
    explicit SetPresetMigrateVersion(uint16_t version) : ValueSettingSet(61, version) {}
};

class GetPresetMigrateSessionID : public ValueSettingGet<uint32_t>
{
public:
    GetPresetMigrateSessionID() : ValueSettingGet(62, Length::Exactly) {}
};

class SetPresetMigrateSessionID : public ValueSettingSet<uint32_t>
{
public:
    // Keep the parameter 32 bits wide: the type chosen for ValueSettingSet decides how many bytes
    // are sent, 4 here.
    explicit SetPresetMigrateSessionID(uint32_t id) : ValueSettingSet(63, id) {}
};
