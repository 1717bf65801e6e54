#pragma once

#include <cstdint>

// What one of the device's own frames reports. The device's bytes are
// untrusted: a payload shorter than the fields of its report, or a frame
// that is not one, reports nothing.
namespace vlm::device
{
enum class NoticeKind
{
    None,
    PresetSaved,    // a preset saved on the device: slot
    PresetSwitched, // a preset picked on the device: program
    Switch,         // a switch flipped: key, value
    BlockParameter, // a block value changed (minis): fx, index, parameterValue
};

struct DeviceNotice
{
    NoticeKind kind = NoticeKind::None;
    int slot = 0;
    int program = 0;
    int32_t key = 0;
    int value = 0;
    int32_t fx = 0;
    int32_t index = 0;
    float parameterValue = 0.0f;
};

DeviceNotice decodeNotice(const uint8_t* bytes, int length);
} // namespace vlm::device
