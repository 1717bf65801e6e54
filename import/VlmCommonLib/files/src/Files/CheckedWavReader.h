#pragma once

#include "Files/WavHeaderCheck.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <string>

// The one way the program opens a wave file: the header check first, then the
// framework's reader over the checked format and samples alone, which must
// see the same channels, rate and length.
namespace vlm::files
{
// The reader, or null with what was wrong in `refusal`.
std::unique_ptr<juce::AudioFormatReader> openCheckedWavReader(const juce::File& file, WavRefusal& refusal);
// The same, with the checked header in `header` (where the samples start, how
// many bytes a frame takes) for a reader that follows its own progress.
std::unique_ptr<juce::AudioFormatReader> openCheckedWavReader(const juce::File& file, WavRefusal& refusal,
                                                              WavHeader& header);

// Reads `frames` frames from `start` into the buffer from its first sample,
// in pieces; false with `error` when the reader fails or makes no progress.
// Frames past the file's end read as silence.
bool readWavFrames(juce::AudioFormatReader& reader, juce::AudioBuffer<float>& into, juce::int64 start, int frames,
                   std::string& error);
} // namespace vlm::files
