#pragma once

// How many different colours the virtual display shows (a blank window
// shows one or two). -1 when the display cannot be read.
int distinctScreenColours();
