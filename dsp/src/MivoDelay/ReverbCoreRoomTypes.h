#pragma once

// The room types of the delay pedal's reverb stage. Plain constexpr data: the
// table is part of how the pedal's documents sound.
namespace reverbcoreroom
{
struct HighShelf
{
    float gainDb;
    float frequency; // Hz
    float slope;     // the shelf design's third argument
};

struct RoomType
{
    int type; // int(10 x the room-type knob) that loads it
    float roomLow, roomHigh;
    float reflectionGain, tailGain;
    float damping, wet, dry;
    HighShelf reflectionShelf, outputShelf;
};

// clang-format off
inline constexpr RoomType kRoomTypes[] = {
    {3, 0.82f, 0.96f, 0.499f, 0.999f, 0.07f, 0.7f,  0.49f,   {-12.5f, 1424.0f, 2.0f}, {-1.5f, 6000.0f, 2.0f}},
    {4, 0.82f, 0.96f, 0.699f, 0.999f, 0.08f, 0.32f, 0.49f,   {-12.5f, 1424.0f, 1.0f}, {-12.0f, 1800.0f, 1.0f}},
    {6, 0.75f, 0.85f, 0.899f, 0.899f, 0.5f,  0.7f,  0.49f,   {-6.0f, 1750.0f, 2.0f},  {-6.0f, 3000.0f, 2.0f}},
    {7, 0.4f,  0.8f,  0.999f, 0.7f,   0.8f,  0.7f,  0.4932f, {-12.5f, 1500.0f, 2.0f}, {-6.0f, 4500.0f, 2.0f}},
};
// clang-format on

// The room type a knob type number loads, or null for a number that loads none.
inline constexpr const RoomType* roomTypeFor(int type)
{
    for (const RoomType& r : kRoomTypes)
        if (r.type == type)
            return &r;
    return nullptr;
}
} // namespace reverbcoreroom
