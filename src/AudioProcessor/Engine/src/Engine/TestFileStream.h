#pragma once

#include "Core/AutoBuffer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

namespace vlm::mivo
{
// One opened test file, decoded ahead of the audio thread. A reading thread
// (the player's read-ahead thread, through useTimeSlice) reads the file,
// converts it to the engine's rate and writes the frames into a ring; the
// audio thread only copies frames out of the ring. The ring has one writer
// and one reader and no lock, so neither side waits for the other, and the
// audio thread neither reads the file nor allocates.
//
// The file plays in passes of its whole length at the engine's rate: once,
// or pass after pass for a looping stream. A pass ends with the block that
// reaches its end (the rest of that block is silence); the next pass starts
// with the next block.
class TestFileStream : public juce::TimeSliceClient
{
public:
    // Null for a file the checked reader refuses or one without a rate.
    // Playback starts at `fromFileFrame` (counted at the file's own rate).
    // The ring is filled before this returns, so the first blocks play the
    // file even before the reading thread has run.
    static std::unique_ptr<TestFileStream> open(const juce::File& file, double engineRate, bool loops,
                                                juce::int64 fromFileFrame = 0);
    ~TestFileStream() override;
    TestFileStream(const TestFileStream&) = delete;
    TestFileStream& operator=(const TestFileStream&) = delete;

    // Audio thread: writes the next frames of the pass over the first
    // `channels` buffers (the file's two channels, a mono file on both;
    // further buffers silence). Frames the reading thread has not written yet
    // play as silence rather than be waited for. True when this block
    // reached the end of a pass.
    bool take(AutoBuffer* buffers, int channels);

    // The rate the frames are converted to.
    double engineRate() const { return rate; }
    const juce::File& file() const { return source; }
    // Where the audio thread stands in the file, counted at the file's rate.
    juce::int64 filePosition() const;

    // The reading thread: writes as much as the ring has room for.
    int useTimeSlice() override;

private:
    struct Decoder;

    TestFileStream(const juce::File& file, std::unique_ptr<Decoder> decoder, double engineRate, bool loops,
                   juce::int64 passLength, juce::int64 startInPass);
    // Writes frames into the ring until it is full or the last pass is written.
    void fill();

    const juce::File source;
    const std::unique_ptr<Decoder> decoder; // reading side only
    const double rate;
    const bool loops;
    const juce::int64 passLength; // frames at the engine's rate
    const double fileFramesPerFrame;

    juce::AbstractFifo ring;
    juce::AudioBuffer<float> frames;
    std::atomic<bool> lastPassWritten{false};
    std::atomic<juce::int64> playedInPass; // written by the audio thread
};
} // namespace vlm::mivo
