#pragma once

// The knobs of the five-knob variants, in their order (the Twin names its
// master "Knob").
namespace fiveknob
{
enum Knob
{
    PreampVol,
    Treble,
    Middle,
    Bass,
    Master,
    KnobCount
};
} // namespace fiveknob
