#pragma once

// The pan of the pattern delays' taps, which read a line per side: a pan of
// 0.5 keeps each side's echo on its own side; toward 0 the right echo moves
// over to the left (both on the left at 0), toward 1 the left echo moves over
// to the right (both on the right at 1).
struct CrossPan
{
    double leftKeep;  // share of the left echo that stays left
    double rightKeep; // share of the right echo that stays right

    CrossPan() : CrossPan(0.5f) {}
    explicit CrossPan(float pan)
        : leftKeep(pan < 0.5f ? 1.0 : 1.0 - 2.0 * (static_cast<double>(pan) - 0.5)),
          rightKeep(pan < 0.5f ? 2.0 * static_cast<double>(pan) : 1.0)
    {
    }

    void add(float leftEcho, float rightEcho, float& left, float& right) const
    {
        left = static_cast<float>(left + leftKeep * leftEcho + (1.0 - rightKeep) * rightEcho);
        right = static_cast<float>(right + (1.0 - leftKeep) * leftEcho + rightKeep * rightEcho);
    }
};
