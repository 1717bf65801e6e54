#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>

// Audio of a WAV file: its frames, one buffer channel per file channel, and
// the rate it was recorded at.
struct AudioClip
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

// Reads a whole WAV file. False, with the reason in `error`, when the file is
// missing, is not a WAV file or holds no frames.
bool readWavFile(const std::string& path, AudioClip& clip, std::string& error);

// Writes (or replaces) a WAV file of 16 or 24-bit integers or 32-bit floats.
bool writeWavFile(const std::string& path, const AudioClip& clip, int bits, std::string& error);
