#pragma once

namespace vlm::processor
{
// The rates the engine's per-rate tables are made for.
bool isListedSampleRate(int rate);

// The rate the engine runs at for a device rate: the device rate truncated to
// whole hertz. A rate outside the list still runs at its real value (the
// effects compute what they lack for it): running the engine at a rate the
// device does not play would detune every filter and delay. Only a rate below
// 1 Hz, which no device plays, falls back to 44100 Hz.
int engineSampleRateFor(double deviceRate);
} // namespace vlm::processor
