#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>
#include <string>

namespace juce
{
class AudioFormatReader;
class AudioFormatWriter;
class FileOutputStream;
} // namespace juce

// Audio of a WAV file: its frames, one buffer channel per file channel, and
// the rate it was recorded at.
struct AudioClip
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

// A WAV file read front to back a block at a time, so that a file of any
// length costs the memory of one block.
class WavReader
{
public:
    WavReader();
    ~WavReader();
    WavReader(const WavReader&) = delete;
    WavReader& operator=(const WavReader&) = delete;

    // False, with the reason in `error`, when the file is missing or is
    // refused by the program's wave check (no RIFF/WAVE header, sizes that do
    // not fit the file, no frames, a sample format or rate it does not read;
    // all before a decoder sees the file), or has more than the engine's two
    // channels.
    bool open(const std::string& path, std::string& error);

    int channels() const;
    double sampleRate() const;
    int64_t frames() const;

    // The next `count` frames (at most what `into` holds) into the first
    // channels of `into`; past the end, silence. False, with the reason in
    // `error`, when the file cannot be read or holds fewer frames than its
    // header announced (it was cut short after it was opened).
    bool readNext(juce::AudioBuffer<float>& into, int count, std::string& error);

private:
    std::unique_ptr<juce::AudioFormatReader> reader;
    std::string path;
    uint64_t dataOffset = 0;
    unsigned bytesPerFrame = 0;
    int64_t position = 0;
};

// The most bytes of samples a WAV file holds here: its RIFF and data sizes
// are 32-bit counts, and the RIFF size counts the header too (4 KiB are kept
// for it). A longer output would need RF64, which the program's readers
// refuse.
inline constexpr uint64_t kMaxWavDataBytes = 0xffffffffull - 4096;

// Whether `frames` frames of `channels` channels of `bits` bits fit in a WAV
// file (kMaxWavDataBytes).
bool wavDataFits(int64_t frames, int channels, int bits);

// A WAV file written a block at a time into a temporary file beside the
// output, which replaces the output (by a rename) only once it is complete:
// a failed or abandoned write, or one ended by SIGINT, SIGTERM or SIGHUP once
// the program installed its handlers (Renderer/InterruptCleanup.h), leaves
// the old output as it was and no temporary behind.
class WavWriter
{
public:
    WavWriter();
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // 16 or 24-bit integers or 32-bit floats. False, with the reason, when
    // the output exists and is not a regular file, or cannot be made.
    bool open(const std::string& path, double sampleRate, int channels, int bits, std::string& error);
    // `count` frames of every channel; false once the samples would pass
    // kMaxWavDataBytes.
    bool write(const float* const* channels, int count);
    // Completes the header and puts the file in place of the output.
    bool commit(std::string& error);

private:
    void abandon();

    std::string target, temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::FileOutputStream* stream = nullptr; // owned by the writer
    uint64_t bytesPerFrame = 0, dataBytes = 0;
    bool failed = false;
};

// Reads a whole WAV file (see WavReader::open for what is refused), and
// checks that it cannot hold more frames than a buffer takes.
bool readWavFile(const std::string& path, AudioClip& clip, std::string& error);

// Writes (or replaces) a WAV file of 16 or 24-bit integers or 32-bit floats.
bool writeWavFile(const std::string& path, const AudioClip& clip, int bits, std::string& error);
