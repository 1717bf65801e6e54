#pragma once

#include "Core/AutoBuffer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace vlm::mivo
{
// Plays a WAV file in place of one side of the engine's block: the output
// (played once, then the player counts as done) or the input (looping until
// stopped). A file recorded at another rate is converted to the engine's rate
// as it plays, so it is heard at its own speed and pitch.
//
// Starting and stopping may come from any thread; the file is opened outside
// the player's lock and swapped in, and nothing is freed on the audio thread.
class TestFilePlayer
{
public:
    enum class AtEnd
    {
        Finish, // the output file: dropped when played to its end
        Loop,   // the input file: starts again at frame 0
    };

    explicit TestFilePlayer(AtEnd atEnd);
    ~TestFilePlayer();
    TestFilePlayer(const TestFilePlayer&) = delete;
    TestFilePlayer& operator=(const TestFilePlayer&) = delete;

    // play false: stops (true). play true: false for a missing file or an
    // extension other than exactly ".wav" (the current file goes on); otherwise
    // the current file is dropped and the new one opened (true when it opens).
    bool play(const std::string& path, bool play, double engineRate);

    // True while no file is loaded: never started, stopped or played to its end.
    bool isDone() const { return !loaded.load(); }

    // Audio thread: replaces the first `channels` buffers with the next block
    // of the file (the length of buffer 0). Does nothing without a file, nor
    // while play() is exchanging files (it never waits for that).
    void replace(AutoBuffer* buffers, int channels, double engineRate);

private:
    struct Playback;

    std::unique_ptr<Playback> open(const juce::File& file, double engineRate);
    void readBlock(Playback& playback, int frames, double engineRate);

    const AtEnd atEnd;
    std::mutex mutex;
    std::unique_ptr<Playback> current;  // guarded by mutex
    std::unique_ptr<Playback> finished; // played to its end; freed by the next play()
    std::atomic<bool> loaded{false};
    juce::AudioBuffer<float> block{2, 0}; // audio thread only
};
} // namespace vlm::mivo
