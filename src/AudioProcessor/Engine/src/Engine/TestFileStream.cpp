#include "Engine/TestFileStream.h"

#include "Files/CheckedWavReader.h"

#include <algorithm>
#include <cmath>

namespace vlm::mivo
{
namespace
{
// Frames the reading thread reads and converts at a time.
constexpr int kChunk = 4096;
// How often the reading thread tops the ring up while a pass is being written.
constexpr int kRefillMs = 5;
// The ring holds about a second at the engine's rate: the reading thread may
// be held up for that long before a block finds too few frames.
int ringFramesFor(double engineRate)
{
    return std::max(4 * kChunk, static_cast<int>(engineRate)) + 1;
}

juce::int64 atRate(juce::int64 frames, double ratio)
{
    return static_cast<juce::int64>(std::llround(static_cast<double>(frames) * ratio));
}
} // namespace

// The reading side: the file, its conversion to the engine's rate and where
// the writing stands in the pass. Only the reading thread touches it once the
// stream is open.
struct TestFileStream::Decoder
{
    explicit Decoder(std::unique_ptr<juce::AudioFormatReader> opened)
        : reader(opened.get()), source(opened.release(), true), converter(&source, false, 2), chunk(2, kChunk)
    {
    }

    juce::AudioFormatReader* reader; // owned by source
    juce::AudioFormatReaderSource source;
    juce::ResamplingAudioSource converter;
    juce::AudioBuffer<float> chunk;
    bool converting = false;
    juce::int64 writtenInPass = 0; // at the engine's rate

    // The next `count` frames into chunk; past the file's end they read as silence.
    void read(int count)
    {
        if (converting)
            converter.getNextAudioBlock(juce::AudioSourceChannelInfo(&chunk, 0, count));
        else
            reader->read(&chunk, 0, count, writtenInPass, true, true); // a mono file fills both
    }

    void rewind()
    {
        writtenInPass = 0;
        source.setNextReadPosition(0);
        converter.flushBuffers();
    }
};

std::unique_ptr<TestFileStream> TestFileStream::open(const juce::File& file, double engineRate, bool loops,
                                                     juce::int64 fromFileFrame)
{
    vlm::files::WavRefusal refusal;
    std::unique_ptr<juce::AudioFormatReader> reader = vlm::files::openCheckedWavReader(file, refusal);
    if (reader == nullptr)
        return nullptr;
    const double fileRate = reader->sampleRate;
    // A header without a rate cannot be played at any speed.
    if (!(fileRate > 0.0) || !(engineRate > 0.0))
        return nullptr;
    const juce::int64 fileLength = std::max<juce::int64>(reader->lengthInSamples, 0);
    const juce::int64 passLength = atRate(fileLength, engineRate / fileRate);
    const juce::int64 from = std::clamp<juce::int64>(fromFileFrame, 0, fileLength);

    auto decoder = std::make_unique<Decoder>(std::move(reader));
    decoder->converting = fileRate != engineRate;
    decoder->writtenInPass = std::min(passLength, atRate(from, engineRate / fileRate));
    if (decoder->converting)
    {
        decoder->converter.setResamplingRatio(fileRate / engineRate);
        decoder->converter.prepareToPlay(kChunk, engineRate);
        decoder->source.setNextReadPosition(from);
        decoder->converter.flushBuffers();
    }
    const juce::int64 start = decoder->writtenInPass;
    std::unique_ptr<TestFileStream> stream(
        new TestFileStream(file, std::move(decoder), engineRate, loops, passLength, start));
    stream->fill();
    return stream;
}

TestFileStream::TestFileStream(const juce::File& file, std::unique_ptr<Decoder> opened, double engineRate,
                               bool loopsAtEnd, juce::int64 length, juce::int64 startInPass)
    : source(file), decoder(std::move(opened)), rate(engineRate), loops(loopsAtEnd), passLength(length),
      fileFramesPerFrame(decoder->reader->sampleRate / engineRate), ring(ringFramesFor(engineRate)),
      frames(2, ringFramesFor(engineRate)), playedInPass(startInPass)
{
}

TestFileStream::~TestFileStream() = default;

juce::int64 TestFileStream::filePosition() const
{
    return atRate(playedInPass.load(), fileFramesPerFrame);
}

void TestFileStream::fill()
{
    Decoder& d = *decoder;
    // An empty file has nothing to write, looping or not.
    if (passLength <= 0)
        lastPassWritten.store(true);
    while (!lastPassWritten.load())
    {
        const int room = ring.getFreeSpace();
        if (room == 0)
            return;
        if (d.writtenInPass >= passLength)
        {
            if (!loops)
            {
                lastPassWritten.store(true);
                return;
            }
            d.rewind();
        }
        const int count = static_cast<int>(std::min<juce::int64>({room, kChunk, passLength - d.writtenInPass}));
        d.read(count);
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        ring.prepareToWrite(count, start1, size1, start2, size2);
        for (int c = 0; c < 2; ++c)
        {
            frames.copyFrom(c, start1, d.chunk, c, 0, size1);
            if (size2 > 0)
                frames.copyFrom(c, start2, d.chunk, c, size1, size2);
        }
        ring.finishedWrite(size1 + size2);
        d.writtenInPass += count;
    }
}

int TestFileStream::useTimeSlice()
{
    fill();
    return lastPassWritten.load() ? 1000 : kRefillMs;
}

bool TestFileStream::take(AutoBuffer* buffers, int channels)
{
    if (passLength <= 0 || channels <= 0)
        return false;
    const int count = buffers[0].count;
    const juce::int64 played = playedInPass.load();
    const int wanted = static_cast<int>(std::min<juce::int64>(count, passLength - played));
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    ring.prepareToRead(std::max(wanted, 0), start1, size1, start2, size2);
    for (int c = channels - 1; c >= 0; --c)
    {
        float* out = buffers[c].data;
        const int n = std::min(count, buffers[c].count);
        int done = 0;
        if (c < 2)
        {
            const int first = std::min(size1, n);
            if (first > 0)
                juce::FloatVectorOperations::copy(out, frames.getReadPointer(c, start1), first);
            const int second = std::min(size2, n - first);
            if (second > 0)
                juce::FloatVectorOperations::copy(out + first, frames.getReadPointer(c, start2), second);
            done = first + second;
        }
        juce::FloatVectorOperations::clear(out + done, n - done);
    }
    const int got = size1 + size2;
    ring.finishedRead(got);
    // Frames not written yet are not skipped: the pass goes on where it was.
    const bool ended = played + got >= passLength;
    playedInPass.store(ended ? 0 : played + got);
    return ended;
}
} // namespace vlm::mivo
