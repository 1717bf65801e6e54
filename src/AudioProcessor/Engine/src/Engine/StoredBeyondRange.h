#pragma once

#include "Core/ParameterLaw.h"

#include <map>

namespace vlm::mivo
{
// The values a block was given outside what its parameters take (an amp a
// player saved before a range became narrower, a hand-edited file): the
// effect plays each held to its range, and the block answers the value it was
// given, so that a Save writes back what the document held. An edit inside
// the range forgets it. Editing side only.
class StoredBeyondRange
{
public:
    // The value the effect is to play; remembers `value` when it differs.
    float hold(int index, float value, const ParameterRange& range)
    {
        const float playing = range.held(value);
        if (playing == value)
            kept.erase(index);
        else
            kept[index] = {value, playing};
        return playing;
    }

    // The value given for the index while the effect still plays what hold
    // made of it; otherwise the effect's own.
    float given(int index, float playing) const
    {
        const auto found = kept.find(index);
        return found != kept.end() && found->second.playing == playing ? found->second.given : playing;
    }

private:
    struct Kept
    {
        float given;
        float playing;
    };
    std::map<int, Kept> kept;
};
} // namespace vlm::mivo
