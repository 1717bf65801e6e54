#pragma once

#include "DeviceIdTables.h"

#include <cstdint>

// The device's records as its requests carry them: packed, little-endian on
// the wire. The requests write and read them field by field.
#pragma pack(push, 1)

// Which incoming MIDI control change drives which device knob.
struct CustomCCData
{
    uint8_t group = 0;
    uint8_t control_number = 0;
    int32_t knob = 0;
};

// Which incoming MIDI program change selects which preset slot.
struct CustomPCData
{
    uint8_t group = 0;
    uint8_t preset_number = 0;
    int32_t type = 0;
    int32_t model = 0;
};

// Which footswitch or knob of the device is bound to which block parameter.
struct CustomSwitchKnobData
{
    int32_t custom_id = 0;
    int32_t action_type = 0;
    int32_t dsp_block_id = 0;
    int32_t dsp_param_index = 0;
};

// One block's on/off state in a toggle list.
struct ToggleData
{
    vlmhw::Fx_Id_t fxId = vlmhw::FX_PREAMP;
    uint8_t isOn = 0;
};

// One entry of the preset checksum reply, exactly as received.
struct DownloadPresetChecksumData
{
    uint32_t first = 0;
    uint32_t second = 0;
    uint8_t trailing[2] = {};
};

#pragma pack(pop)

static_assert(sizeof(CustomCCData) == 6);
static_assert(sizeof(CustomPCData) == 10);
static_assert(sizeof(CustomSwitchKnobData) == 16);
static_assert(sizeof(ToggleData) == 5);
static_assert(sizeof(DownloadPresetChecksumData) == 10);
