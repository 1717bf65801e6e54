#pragma once

#include "Files/WavHeaderCheck.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>

// What the framework's wave decoder is given to read: a checked file as a
// wave of one format chunk and one data chunk, at the file's own positions.
// The format is written from the checked header and the samples come from
// the file; every other chunk reads as zeros inside a widened format chunk.
// The decoder so parses no metadata at all (no cue points, labels or text to
// allocate for), and reads exactly what the check has vouched for.
namespace vlm::files
{
class CheckedWavStream : public juce::InputStream
{
public:
    // `header` is what the check found in the file `file` reads.
    CheckedWavStream(std::unique_ptr<juce::InputStream> file, const WavHeader& header);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read(void* into, int size) override;
    juce::int64 getPosition() override;
    bool setPosition(juce::int64 position) override;

private:
    // "RIFF", its size, "WAVE", the format chunk's header and its 16 fields.
    static constexpr int kLeadBytes = 36;

    int readFile(char* into, int size);

    std::unique_ptr<juce::InputStream> file;
    std::array<char, kLeadBytes> lead{};
    std::array<char, 8> dataHead{};
    juce::int64 dataOffset;
    juce::int64 length;
    juce::int64 position = 0;
};
} // namespace vlm::files
