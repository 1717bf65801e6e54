#pragma once

#include "Core/AutoBuffer.h"
#include "Engine/TestFileStream.h"

#include <juce_core/juce_core.h>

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
// The file is read ahead on the player's own thread (TestFileStream); the
// audio thread only copies frames that are ready. Starting and stopping may
// come from any thread: the file is opened outside the player's lock and
// swapped in, and nothing is freed on the audio thread.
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

    // The engine runs at another rate: the file being played is read again,
    // converted to it, from where it stands. Not on the audio thread.
    void retune(double engineRate);

    // True while no file is loaded: never started, stopped or played to its end.
    bool isDone() const { return !loaded.load(); }

    // Audio thread: replaces the first `channels` buffers with the next block
    // of the file (the length of buffer 0). Does nothing without a file, nor
    // while play() is exchanging files (it never waits for that).
    void replace(AutoBuffer* buffers, int channels);

private:
    // Makes `next` the file played in place of `replaced` (any current file
    // when null); does nothing, dropping `next`, when `replaced` is no longer
    // the current file. Frees what it takes out, off the audio thread.
    void install(std::unique_ptr<TestFileStream> next, const TestFileStream* replaced);

    const AtEnd atEnd;
    std::mutex exchanging;                    // play() and retune() one at a time; the audio thread never takes it
    std::mutex mutex;                         // the audio thread only tries it
    std::unique_ptr<TestFileStream> current;  // guarded by mutex
    std::unique_ptr<TestFileStream> finished; // played to its end; freed by the next exchange
    std::atomic<bool> loaded{false};
    // Last: stopped before the streams it reads for go.
    juce::TimeSliceThread readAhead{"Test file read-ahead"};
};
} // namespace vlm::mivo
