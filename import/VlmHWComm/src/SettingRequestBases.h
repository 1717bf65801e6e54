#pragma once

#include "VlmPayload.h"
#include "VlmRequestSession.h"

#include <array>
#include <cstring>
#include <type_traits>

// The frames the settings family shares: a get (action 2, no payload,
// answered by 3 with the same opcode) and a set (action 1, acknowledged by
// 4 with the same opcode).
namespace vlmsetting
{
template <typename Value>
Value Read(const uint8_t* at)
{
    if constexpr (std::is_enum_v<Value>)
        return static_cast<Value>(Read<std::underlying_type_t<Value>>(at));
    else if constexpr (std::is_same_v<Value, float>)
        return vlmpayload::F32(at);
    else
    {
        std::make_unsigned_t<Value> value = 0;
        for (size_t i = 0; i < sizeof(Value); ++i)
            value = static_cast<std::make_unsigned_t<Value>>(
                value | static_cast<std::make_unsigned_t<Value>>(at[i]) << (8 * i));
        return static_cast<Value>(value);
    }
}

template <typename Value>
void Write(vlmpayload::Writer& writer, Value value)
{
    if constexpr (std::is_enum_v<Value>)
        Write(writer, static_cast<std::underlying_type_t<Value>>(value));
    else if constexpr (std::is_same_v<Value, float>)
        writer.F32(value);
    else
        for (size_t i = 0; i < sizeof(Value); ++i)
            writer.U8(static_cast<uint8_t>(static_cast<std::make_unsigned_t<Value>>(value) >> (8 * i)));
}
} // namespace vlmsetting

class SettingGetRequest : public VlmRequestSession
{
protected:
    enum class Length
    {
        FromStart, // read from the start, whatever the length
        Exactly,
        AtLeast,
    };

    SettingGetRequest(uint8_t opcode, Length rule, int size) : opcode(opcode), rule(rule), size(size) {}
    bool do_perform(VlmDevice* device, int sid) override;

    // Takes a reply that passed the length rule; false (after Fail) for
    // content it refuses.
    virtual bool Accept(const VlmReply& reply) = 0;

private:
    uint8_t opcode;
    Length rule;
    int size;
};

// A setting that is one little-endian value.
template <typename Value>
class ValueSettingGet : public SettingGetRequest
{
public:
    Value GetResult() const { return value; }

protected:
    ValueSettingGet(uint8_t opcode, Length rule) : SettingGetRequest(opcode, rule, sizeof(Value)) {}
    bool Accept(const VlmReply& reply) override
    {
        value = vlmsetting::Read<Value>(reply.data);
        return true;
    }

private:
    Value value{};
};

// A setting that is N bytes as received.
template <size_t N>
class BytesSettingGet : public SettingGetRequest
{
public:
    const std::array<uint8_t, N>& GetResult() const { return bytes; }

protected:
    BytesSettingGet(uint8_t opcode, Length rule) : SettingGetRequest(opcode, rule, N) {}
    bool Accept(const VlmReply& reply) override
    {
        std::memcpy(bytes.data(), reply.data, N);
        return true;
    }

private:
    std::array<uint8_t, N> bytes{};
};

class SettingSetRequest : public VlmRequestSession
{
protected:
    explicit SettingSetRequest(uint8_t opcode, bool acknowledged = true) : opcode(opcode), acknowledged(acknowledged) {}
    bool do_perform(VlmDevice* device, int sid) override;

    // Writes the payload; false for an argument out of range (17, nothing sent).
    virtual bool Build(vlmpayload::Writer& writer) const = 0;

private:
    uint8_t opcode;
    bool acknowledged;
};

// A setting sent as one little-endian value.
template <typename Value>
class ValueSettingSet : public SettingSetRequest
{
protected:
    ValueSettingSet(uint8_t opcode, Value value) : SettingSetRequest(opcode), value(value) {}
    bool Build(vlmpayload::Writer& writer) const override
    {
        vlmsetting::Write(writer, value);
        return true;
    }

private:
    Value value;
};

// A one-byte setting sent through VlmSysCommandHelper; refused with 17 and
// nothing sent when the byte is out of range.
class SysCommandRequest : public VlmRequestSession
{
protected:
    SysCommandRequest(uint8_t opcode, uint8_t value, bool inRange = true)
        : opcode(opcode), value(value), inRange(inRange)
    {
    }
    bool do_perform(VlmDevice* device, int sid) override;

private:
    uint8_t opcode;
    uint8_t value;
    bool inRange;
};
