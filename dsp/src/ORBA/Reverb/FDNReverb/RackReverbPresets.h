/*
 * Supplies the data that FxReverbProRack::loadPreset reads. A preset number picks an entry of
 * kPresets, whose table is copied by index into both cores, so table positions must follow
 * FDNReverb::Parameter. The knob value and ranges beside it then take over the early level, input
 * level and both decays, replacing what the table gave for them.
 */
#pragma once

// The rack reverb's eight presets: all 27 core parameters (and a 28th value,
// 0 in every table), the value the early-reflection knob takes, and the
// ranges within which the input-level and decay knobs move their core
// parameters. Part of how stored documents sound: plain constexpr data.
namespace rackreverb
{
// loadPreset stops at FDNReverb::Count, 27, so the last entry of a table does not reach the cores.
inline constexpr int kPresetValues = 28;
// The 0.8 limit in presetOf and the eight values listed for the Preset knob must change along with
// this count.
inline constexpr int kPresetCount = 8;

// clang-format off
inline constexpr float preset_hall_ambient[kPresetValues] = {0.65f, 0.55f, 0.25f, 0.0f, 0.18f, 0.74f, 0.082f, 0.51f, 0.0f, 0.096f, 0.096f, 0.38f, 0.47f, 0.37f, 0.6f, 0.2f, 0.51f, 0.0f, 0.56f, 0.38f, 0.6f, 0.7f, 0.13f, 0.73f, 1.0f, 0.25f, 0.5f, 0.0f};
// Read by position: entries 21 and 22, here 0.12 and 0.06, are DecayLow and DecayHigh. Entry 24,
// the core's Mix, is 1.0 in every table, as the rack does its own dry/wet blend.
inline constexpr float preset_hall_medium[kPresetValues] = {0.65f, 0.55f, 0.28f, 0.0f, 0.18f, 0.74f, 0.082f, 0.51f, 0.0f, 0.1f, 0.1f, 0.38f, 0.22f, 0.37f, 0.8f, 0.2f, 0.51f, 0.0f, 0.164f, 0.38f, 0.51f, 0.12f, 0.06f, 0.7f, 1.0f, 0.25f, 0.5f, 0.0f};
inline constexpr float preset_hall_natural[kPresetValues] = {0.7f, 0.55f, 0.0f, 0.0f, 0.18f, 0.74f, 0.82f, 0.51f, 0.0f, 0.1f, 0.1f, 0.38f, 0.22f, 0.37f, 0.67f, 0.2f, 0.5f, 0.0f, 0.16f, 0.38f, 0.44f, 0.25f, 0.12f, 0.7f, 1.0f, 0.25f, 0.5f, 0.0f};
inline constexpr float preset_plate_long[kPresetValues] = {0.63f, 0.4f, 0.07f, 0.0f, 0.18f, 0.74f, 0.082f, 0.51f, 0.0f, 0.095f, 0.095f, 0.74f, 0.36f, 0.37f, 0.67f, 0.26f, 0.56f, 0.28f, 0.56f, 0.38f, 0.78f, 0.81f, 0.16f, 0.62f, 1.0f, 0.25f, 0.5f, 0.0f};
inline constexpr float preset_plate_rich[kPresetValues] = {0.63f, 0.4f, 0.2f, 0.0f, 0.18f, 0.74f, 0.08f, 0.51f, 0.0f, 0.095f, 0.096f, 0.74f, 0.38f, 0.37f, 0.67f, 0.26f, 0.56f, 0.28f, 0.56f, 0.38f, 0.78f, 0.31f, 0.08f, 0.65f, 1.0f, 0.25f, 0.5f, 0.0f};
inline constexpr float preset_plate_short[kPresetValues] = {0.63f, 0.4f, 0.2f, 0.0f, 0.18f, 0.74f, 0.082f, 0.51f, 0.0f, 0.095f, 0.095f, 0.74f, 0.38f, 0.37f, 0.67f, 0.26f, 0.56f, 0.28f, 0.56f, 0.38f, 0.78f, 0.11f, 0.04f, 0.65f, 1.0f, 0.25f, 0.5f, 0.0f};
inline constexpr float preset_room_studioA[kPresetValues] = {0.66f, 0.0f, 0.4f, 0.0f, 0.18f, 0.74f, 0.12f, 0.5f, 0.0f, 0.068f, 0.095f, 0.38f, 0.34f, 0.38f, 0.6f, 0.2f, 0.5f, 0.0f, 0.45f, 0.38f, 0.52f, 0.04f, 0.02f, 0.68f, 1.0f, 0.25f, 0.5f, 0.0f};
inline constexpr float preset_room_studioB[kPresetValues] = {0.66f, 0.0f, 0.3f, 0.0f, 0.18f, 0.74f, 0.12f, 0.5f, 0.0f, 0.07f, 0.095f, 0.38f, 0.34f, 0.39f, 0.67f, 0.2f, 0.5f, 0.0f, 0.45f, 0.38f, 0.56f, 0.055f, 0.03f, 0.68f, 1.0f, 0.25f, 0.5f, 0.0f};
// clang-format on

struct Range
{
    // Core values at knob positions 0 and 1, with a straight line between them.
    float low, high;
};

// The position in kPresets is what a stored knob value selects, 0.45 giving entry 4, Rich Plate,
// so reordering entries changes existing settings.
struct Preset
{
    const wchar_t* name;
    // Points at one of the tables above, which must hold at least FDNReverb::Count values because
    // the length is not carried along.
    const float* coreValues;
    // Equals the table's own EarlyLevel, entry 1, in all eight presets.
    float earlyKnob;
    Range inputLevel, decayLow, decayHigh;
};

// clang-format off
inline constexpr Preset kPresets[kPresetCount] = {
    {L"Ambient Hall", preset_hall_ambient, 0.55f, {0.0f, 0.5f},       {0.3f, 0.8f},    {0.08f, 0.6f}},
    {L"Medium Hall",  preset_hall_medium,  0.55f, {0.0f, 0.5f},       {0.08f, 0.3f},   {0.05f, 0.3f}},
    {L"Natural Hall", preset_hall_natural, 0.55f, {0.0f, 0.5f},       {0.1f, 0.5f},    {0.05f, 0.4f}},
    {L"Long Plate",   preset_plate_long,   0.4f,  {0.0f, 0.5f},       {0.5f, 0.9f},    {0.1f, 0.6f}},
    {L"Rich Plate",   preset_plate_rich,   0.4f,  {0.0f, 0.5f},       {0.22f, 0.6f},   {0.05f, 0.4f}},
    {L"Short Plate",  preset_plate_short,  0.4f,  {0.0f, 0.5f},       {0.07f, 0.3f},   {0.02f, 0.2f}},
    {L"Studio A",     preset_room_studioA, 0.0f,  {0.1875f, 0.8125f}, {0.04f, 0.15f},  {0.03f, 0.12f}},
    {L"Studio B",     preset_room_studioB, 0.0f,  {0.1875f, 0.8125f}, {0.055f, 0.2f},  {0.03f, 0.16f}},
};
// clang-format on
} // namespace rackreverb
