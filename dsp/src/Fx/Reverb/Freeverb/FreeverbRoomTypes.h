#pragma once

// The room types of the amplifier's reverb block and the knob curves they
// use. Plain constexpr data: the table is part of how documents sound.
namespace freeverbroom
{
// A knob curve: 0 is the plain knob, 1..4 quartics (single precision);
// the result is held to 0..1, and an unknown type gives 0.
struct KnobControl
{
    int type = 0;

    float getValue(float x) const;
};

struct ShelfSetting
{
    bool high; // high shelf, else low shelf
    float gainDb;
    float frequency; // before the factor of the half-rate signal
    float slope;     // the shelf design's third argument
};

struct RoomType
{
    const wchar_t* name;
    float roomLow, roomHigh;
    KnobControl roomCurve;
    float earlyGain, reverbGain;
    float dampingLow, dampingHigh; // Hz
    KnobControl dampingCurve;
    float wet;
    ShelfSetting earlyShelf, lateShelf;
};

inline constexpr int kRoomTypeCount = 9;

// clang-format off
inline constexpr RoomType kRoomTypes[kRoomTypeCount] = {
    {L"Room Studio A", 0.35f, 0.65f,  {0}, 0.999f, 0.5f,   2400.0f, 5000.0f,  {0}, 0.7f,  {true, -12.95f, 2600.0f, 2.0f},  {true, -8.8f, 6000.0f, 1.8f}},
    {L"Room Studio B", 0.4f,  0.7f,   {0}, 0.9f,   0.75f,  1600.0f, 7000.0f,  {0}, 0.75f, {true, -10.95f, 2600.0f, 2.0f},  {true, -8.8f, 6000.0f, 1.8f}},
    {L"Chamber",       0.75f, 0.85f,  {0}, 0.899f, 0.899f, 2000.0f, 20000.0f, {0}, 0.7f,  {true, -6.2f, 1750.0f, 2.0f},    {true, -6.5f, 3000.0f, 2.0f}},
    {L"Hall Natural",  0.82f, 0.96f,  {0}, 0.699f, 0.999f, 4000.0f, 24000.0f, {4}, 0.75f, {true, -13.2f, 2600.0f, 1.0f},   {true, -17.3f, 2600.0f, 1.0f}},
    {L"Hall Medium",   0.75f, 0.9f,   {0}, 0.699f, 0.999f, 4000.0f, 24000.0f, {4}, 0.7f,  {true, -13.2f, 2600.0f, 1.0f},   {true, -12.8f, 2600.0f, 1.0f}},
    {L"Hall Ambient",  0.88f, 0.999f, {4}, 0.499f, 0.999f, 6000.0f, 24000.0f, {0}, 0.75f, {true, -13.2f, 1424.0f, 1.0f},   {true, -15.3f, 2600.0f, 1.0f}},
    {L"Plate Short",   0.6f,  0.8f,   {0}, 0.499f, 0.999f, 3000.0f, 12000.0f, {4}, 0.75f, {false, -14.9f, 1424.0f, 2.0f},  {false, -16.9f, 1424.0f, 2.0f}},
    {L"Plate Rich",    0.7f,  0.9f,   {0}, 0.499f, 1.25f,  4000.0f, 24000.0f, {3}, 0.85f, {false, -14.9f, 1424.0f, 2.0f},  {false, -14.9f, 1424.0f, 2.0f}},
    {L"Plate Long",    0.75f, 0.95f,  {0}, 0.499f, 0.999f, 8000.0f, 24000.0f, {3}, 0.75f, {false, -14.9f, 1424.0f, 2.0f},  {false, -14.9f, 1424.0f, 2.0f}},
};
// clang-format on

// The type a knob value picks: int(10 x), at most the last type.
int roomTypeOf(float knob);
// The name of a type; "Error" outside 0..8.
const wchar_t* roomTypeName(int type);
} // namespace freeverbroom
