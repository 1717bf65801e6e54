#pragma once

// Knob laws of the first-generation drive pedals.

// Drive gain 0.9 T1(k) + 0.1 (T1 the type 1 taper), formed in double: 0.1 at 0, 0.97686838 at 1.
float driveGain(float knob);
// Level law of the fuzzes, a quintic formed in double: 0 at 0, 0.3 at 0.5, 0.999 at 1.
float fuzzLevel(float knob);
