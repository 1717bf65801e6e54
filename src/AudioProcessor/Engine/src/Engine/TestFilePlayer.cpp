#include "Engine/TestFilePlayer.h"

namespace vlm::mivo
{
TestFilePlayer::TestFilePlayer(AtEnd end) : atEnd(end)
{
}

TestFilePlayer::~TestFilePlayer()
{
    readAhead.stopThread(-1); // never cut off in the middle of a read
}

void TestFilePlayer::install(std::unique_ptr<TestFileStream> next, const TestFileStream* replaced)
{
    TestFileStream* const reading = next.get();
    std::unique_ptr<TestFileStream> old, done;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (replaced != nullptr && current.get() != replaced)
            return;
        old = std::move(current);
        done = std::move(finished);
        current = std::move(next);
        loaded.store(current != nullptr);
    }
    if (reading != nullptr)
    {
        readAhead.addTimeSliceClient(reading);
        if (!readAhead.isThreadRunning())
            readAhead.startThread();
    }
    // Each waits for a read of its own in progress; they close here.
    for (TestFileStream* out : {old.get(), done.get()})
        if (out != nullptr)
            readAhead.removeTimeSliceClient(out);
}

bool TestFilePlayer::play(const std::string& path, bool play, double engineRate)
{
    const std::lock_guard<std::mutex> one(exchanging);
    if (!play)
    {
        install(nullptr, nullptr);
        return true;
    }

    const juce::File file = juce::File::isAbsolutePath(path)
                                ? juce::File(path)
                                : juce::File::getCurrentWorkingDirectory().getChildFile(path);
    if (!file.existsAsFile() || file.getFileExtension() != ".wav")
        return false;

    // A readable ".wav" path drops the current file even when the new one fails to open.
    auto opened = TestFileStream::open(file, engineRate, atEnd == AtEnd::Loop);
    const bool ok = opened != nullptr;
    install(std::move(opened), nullptr);
    return ok;
}

void TestFilePlayer::retune(double engineRate)
{
    const std::lock_guard<std::mutex> one(exchanging);
    const TestFileStream* playing = nullptr;
    juce::File file;
    juce::int64 at = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (current == nullptr || current->engineRate() == engineRate)
            return;
        playing = current.get();
        file = current->file();
        at = current->filePosition();
    }
    // A file that cannot be read again stops rather than play at the wrong speed.
    install(TestFileStream::open(file, engineRate, atEnd == AtEnd::Loop, at), playing);
}

void TestFilePlayer::replace(AutoBuffer* buffers, int channels)
{
    // No file: nothing to take the lock for (loaded changes only together
    // with current, under the lock).
    if (!loaded.load())
        return;
    // Never waited for: a block that comes while a file is started or stopped
    // keeps its own signal.
    const std::unique_lock<std::mutex> lock(mutex, std::try_to_lock);
    if (!lock.owns_lock() || current == nullptr || channels <= 0)
        return;
    if (current->take(buffers, channels) && atEnd == AtEnd::Finish)
    {
        finished = std::move(current);
        loaded.store(false);
    }
}
} // namespace vlm::mivo
