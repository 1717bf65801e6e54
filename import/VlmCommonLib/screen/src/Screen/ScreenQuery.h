#pragma once

// True when any monitor of the display has a scale factor above 1 (a
// high-density screen); false with no display at all. One function for the
// application's native helpers and the probe.
bool isRetina();
