#pragma once

// The three patterns of the multi-tap delay: where the taps sit inside the
// total time, how loud each one is and where it stands in the stereo field.
// Each is one of a few named shapes, bent by an amount (0..1) that blends two
// knob curves. A pattern writes taps 0 .. count-1 only.
namespace megatap
{
constexpr int kMostTaps = 40;

enum class Shape
{
    Constant,
    Increasing,
    Decreasing,
    UpDown,
    DownUp
};
enum class PanShape
{
    Center,
    LeftToRight,
    RightToLeft
};

inline constexpr const wchar_t* kShapeNames[] = {L"Constant", L"Increasing", L"Decreasing", L"UpDown", L"DownUp"};
inline constexpr const wchar_t* kPanShapeNames[] = {L"Center", L"Left to Right", L"Right to Left"};

// The choice a stored value picks: steps of 0.001, read in double.
Shape shapeOf(float x);
PanShape panShapeOf(float x);

// Position of each tap as a share of the total time (may leave 0..1 for the
// up-down shapes with few taps; the owner keeps the delays inside its line).
void positions(Shape shape, float amount, int count, float* out);
void levels(Shape shape, float amount, int count, float* out);
void pans(PanShape shape, float amount, int count, float* out);
} // namespace megatap
