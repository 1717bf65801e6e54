#pragma once

// Knob orders several heads share.

// The ENGL and EVH heads; the EVH heads add their switch at 6.
namespace englknob
{
enum Knob
{
    PreampVol,
    Bass,
    Middle,
    Treble,
    Master,
    Presence,
};
} // namespace englknob

// The boutique head's three channels; each adds its switches from 5 on.
namespace channelknob
{
enum Knob
{
    PreampVol,
    Master,
    Bass,
    Middle,
    Treble,
};
} // namespace channelknob

// The Rectifier head and its signature; each adds its own from 6 on.
namespace rectknob
{
enum Knob
{
    Master,
    Presence,
    Bass,
    Middle,
    Treble,
    PreampVol,
};
} // namespace rectknob
