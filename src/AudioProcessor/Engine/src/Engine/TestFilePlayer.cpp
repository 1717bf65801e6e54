#include "Engine/TestFilePlayer.h"

#include "Files/CheckedWavReader.h"

#include <cmath>

namespace vlm::mivo
{
namespace
{
// Block length the rate converter is first prepared for; longer blocks grow it once.
constexpr int kExpectedBlock = 4096;
} // namespace

// One opened file. Positions and lengths count frames at the engine's rate.
struct TestFilePlayer::Playback
{
    explicit Playback(juce::AudioFormatReader* reader)
        : fileReader(reader), source(reader, true), converter(&source, false, 2)
    {
    }

    juce::AudioFormatReader* fileReader; // owned by source
    juce::AudioFormatReaderSource source;
    juce::ResamplingAudioSource converter;
    double engineRate = 0.0;
    juce::int64 position = 0;
    juce::int64 length = 0;

    bool converting() const { return fileReader->sampleRate != engineRate; }

    // Sets the engine rate, keeping the place in the file.
    void retune(double rate)
    {
        const double fileRate = fileReader->sampleRate;
        const double filePosition = engineRate > 0.0 ? static_cast<double>(position) * fileRate / engineRate : 0.0;
        engineRate = rate;
        length =
            static_cast<juce::int64>(std::llround(static_cast<double>(fileReader->lengthInSamples) * rate / fileRate));
        position = static_cast<juce::int64>(std::llround(filePosition * rate / fileRate));
        if (converting())
        {
            converter.setResamplingRatio(fileRate / rate);
            source.setNextReadPosition(static_cast<juce::int64>(std::llround(filePosition)));
            converter.flushBuffers();
        }
    }

    void rewind()
    {
        position = 0;
        source.setNextReadPosition(0);
        converter.flushBuffers();
    }
};

TestFilePlayer::TestFilePlayer(AtEnd end) : atEnd(end)
{
}

TestFilePlayer::~TestFilePlayer() = default;

std::unique_ptr<TestFilePlayer::Playback> TestFilePlayer::open(const juce::File& file, double engineRate)
{
    vlm::files::WavRefusal refusal;
    std::unique_ptr<juce::AudioFormatReader> checked = vlm::files::openCheckedWavReader(file, refusal);
    if (checked == nullptr)
        return nullptr;
    juce::AudioFormatReader* reader = checked.get();
    auto playback = std::make_unique<Playback>(checked.release());
    // A header without a rate cannot be played at any speed.
    if (!(reader->sampleRate > 0.0) || !(engineRate > 0.0))
        return nullptr;
    playback->converter.setResamplingRatio(reader->sampleRate / engineRate);
    playback->converter.prepareToPlay(kExpectedBlock, engineRate);
    playback->retune(engineRate);
    return playback;
}

bool TestFilePlayer::play(const std::string& path, bool play, double engineRate)
{
    if (!play)
    {
        std::unique_ptr<Playback> stopped, done;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopped = std::move(current);
            done = std::move(finished);
            loaded.store(false);
        }
        return true; // the readers close here, outside the lock
    }

    const juce::File file = juce::File::isAbsolutePath(path)
                                ? juce::File(path)
                                : juce::File::getCurrentWorkingDirectory().getChildFile(path);
    if (!file.existsAsFile() || file.getFileExtension() != ".wav")
        return false;

    // A readable ".wav" path drops the current file even when the new one fails to open.
    auto opened = open(file, engineRate);
    const bool ok = opened != nullptr;
    std::unique_ptr<Playback> old, done;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        old = std::move(current);
        done = std::move(finished);
        current = std::move(opened);
        loaded.store(ok);
    }
    return ok;
}

void TestFilePlayer::readBlock(Playback& playback, int frames, double engineRate)
{
    if (engineRate > 0.0 && engineRate != playback.engineRate)
        playback.retune(engineRate);
    block.setSize(2, frames, false, false, true);
    if (playback.converting())
    {
        playback.converter.getNextAudioBlock(juce::AudioSourceChannelInfo(&block, 0, frames));
    }
    else
    {
        // Both file channels; a mono file fills both, past the end reads silence.
        playback.fileReader->read(&block, 0, frames, playback.position, true, true);
    }
}

void TestFilePlayer::replace(AutoBuffer* buffers, int channels, double engineRate)
{
    // No file: nothing to take the lock for (loaded changes only together
    // with current, under the lock).
    if (!loaded.load())
        return;
    // Never waited for: a block that comes while a file is started or stopped
    // keeps its own signal.
    const std::unique_lock<std::mutex> lock(mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    if (current == nullptr || current->fileReader->lengthInSamples <= 0 || channels <= 0)
        return;
    const int frames = buffers[0].count;
    readBlock(*current, frames, engineRate);

    current->position += frames;
    if (current->position >= current->length)
    {
        if (atEnd == AtEnd::Finish)
        {
            finished = std::move(current);
            loaded.store(false);
        }
        else
        {
            current->rewind();
        }
    }

    for (int c = channels - 1; c >= 0; --c)
    {
        float* out = buffers[c].resizeTo(frames);
        if (c < block.getNumChannels())
            juce::FloatVectorOperations::copy(out, block.getReadPointer(c), frames);
        else
            juce::FloatVectorOperations::clear(out, frames);
    }
}
} // namespace vlm::mivo
