/*
 * Maps knob values to curve outputs, room-type indices and display names; knob inputs are clamped
 * to the unit range, so they cannot index past the room table.
 */
#include "Fx/Reverb/Freeverb/FreeverbRoomTypes.h"

#include "Core/UnitRange.h"

namespace freeverbroom
{
namespace
{
struct Quartic
{
    float a4, a3, a2, a1;
};

constexpr Quartic kCurves[] = {
    {1.1044569f, -0.25059655f, 0.015714189f, 0.10472367f},
    {0.1445363f, 0.16335705f, 0.31467932f, 0.37623838f},
    {-2.1706967f, 6.5048833f, -7.5541687f, 4.2198057f},
    {-0.2210745f, 0.9410628f, -1.8343599f, 2.1152706f},
};
} // namespace

float KnobControl::getValue(float x) const
{
    if (type == 0)
        return clampUnit(x);
    if (type < 1 || type > 4)
        return 0.0f;
    // Type 0 has returned already, so the quartics sit one place lower: type 4 reads kCurves[3].
    const Quartic& c = kCurves[type - 1];
    const float x2 = x * x;
    const float x3 = x2 * x;
    const float x4 = x3 * x;
    return clampUnit(c.a4 * x4 + c.a3 * x3 + c.a2 * x2 + c.a1 * x);
}

int roomTypeOf(float knob)
{
    // Truncation gives each type a tenth of the knob: 0.35 picks 3, while 0.95 gives 9 and is held
    // to 8.
    const int type = static_cast<int>(10.0f * clampUnit(knob));
    return type < kRoomTypeCount - 1 ? type : kRoomTypeCount - 1;
}

const wchar_t* roomTypeName(int type)
{
    if (type < 0 || type >= kRoomTypeCount)
        return L"Error";
    return kRoomTypes[type].name;
}
} // namespace freeverbroom
