#pragma once

#include <string>

class VlmAudioProcessor;

namespace pagehost
{
// What the engine makes of a test signal, so that the browser tests hear a
// chain: `seconds` (0.05 to 5) of audio holding a 40 ms sine burst of 220 Hz
// at half scale 0.1 s in, silence around it, on both inputs, played through
// the processor at 48 kHz in blocks of 512 (prepared so first). The answer:
// {"sampleRate": 48000, "channels": [left, right]}, each channel the
// output's 32-bit floats in base64. Message thread; the processor's callback
// lock is held as the host's player holds it (the test device runs the
// player only while a test signal is set).
std::string listenToEngine(VlmAudioProcessor& processor, double seconds);
} // namespace pagehost
