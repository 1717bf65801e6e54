#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace vlmhw
{
// The device's block type numbers. 31 is unused; 17 and 18 are second
// numbers for the texts of 4 and 5.
enum Fx_Id_t : int32_t
{
    FX_PREAMP = 0,
    FX_CRUNCHPREAMP = 1,
    FX_GLASSYPREAMP = 2,
    FX_METALPREAMP = 3,
    FX_EQ1 = 4,
    FX_EQ2 = 5,
    FX_PEAVEYEQ1 = 6,
    FX_PEAVEYEQ2 = 7,
    FX_POWERAMP = 8,
    FX_CRUNCHPOWERAMP = 9,
    FX_GLASSYPOWERAMP = 10,
    FX_METALPOWERAMP = 11,
    FX_TONESTACK = 12,
    FX_TRANSFORMER = 13,
    FX_CAB = 14,
    FX_ZREQ1 = 15,
    FX_ZREQ2 = 16,
    FX_EQ1_B = 17,
    FX_EQ2_B = 18,
    FX_PREDISTORTION = 19,
    FX_POSTDISTORTION = 20,
    FX_FILTER1 = 21,
    FX_POWER = 22,
    FX_CAB_AMCOMBINE = 23,
    FX_IRLOADER = 24,
    FX_NOISEGATE = 25,
    FX_FILTER2 = 26,
    FX_TONE_STAGE = 27,
    FX_STANDARD_DELAY = 28,
    FX_SLAPBACK_DELAY = 29,
    FX_TAPE_DELAY = 30,
    FX_REVERSE_DELAY = 32,
    FX_PINGPONG_DELAY = 33,
    FX_CHORUS_MOD = 34,
    FX_VIBRATO_MOD = 35,
    FX_FLANGER_MOD = 36,
    FX_PHASER_MOD = 37,
    FX_ROTARY_MOD = 38,
    FX_TONE_MATCHING = 39,
    FX_TREMOLO_MOD = 40,
    FX_PAN_MOD = 41,
    FX_RING_MOD = 42,
    FX_AUTOSWELL_MOD = 43,
    FX_REVERB = 44,
    FX_BLUESPREAMP = 45,
    FX_BASSPREAMP = 46,
    FX_BLUESPOWERAMP = 47,
    FX_BASSPOWERAMP = 48,
    FX_CAB2 = 49,
    FX_CAB2CELESTION = 50,
};

// One row of a two-way table: a text and its number, in the device's order.
struct IdTableRow
{
    std::string_view text;
    int id;
};

using StringToIdTable = std::map<std::string, int>;
using IdToStringTable = std::map<int, std::string>;

// Block id texts <-> Fx_Id_t, amp face names <-> numbers, knob styles <->
// numbers. Texts match byte for byte. Where a text has two numbers the text
// looks up to the first; both numbers look up to the text. Built once on
// first use, read-only after, so any thread may read them.
const StringToIdTable& GetFxStringToIdTable();
const IdToStringTable& GetFxIdToStringTable();
const StringToIdTable& GetAmpuiTypeStringToIdTable();
const IdToStringTable& GetAmpuiTypeIdToStringTable();
const StringToIdTable& GetKonbStringToIdTable();
const IdToStringTable& GetKonbIdToStringTable();
} // namespace vlmhw
