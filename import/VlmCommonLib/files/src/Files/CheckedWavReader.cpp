/*
 * Opens a wave file in two stages and reads it in bounded pieces. openCheckedWavReader runs the
 * header check, wraps the file in a CheckedWavStream built from that header, and lets the
 * framework decode the wrapper, not the file itself. The decoder's view is then compared with the
 * header, and a refusal is filled in at whichever stage fails. readWavFrames works on a reader
 * opened this way.
 */
#include "Files/CheckedWavReader.h"

#include "Files/CheckedWavStream.h"

#include <algorithm>
#include <cmath>

namespace vlm::files
{
namespace
{
// Frames per call into the framework's reader.
constexpr int kReadPiece = 4096;
} // namespace

std::unique_ptr<juce::AudioFormatReader> openCheckedWavReader(const juce::File& file, WavRefusal& refusal)
{
    WavHeader header;
    return openCheckedWavReader(file, refusal, header);
}

std::unique_ptr<juce::AudioFormatReader> openCheckedWavReader(const juce::File& file, WavRefusal& refusal,
                                                              WavHeader& header)
{
    if (!checkWavFile(file.getFullPathName().toStdString(), header, refusal))
        return nullptr;
    auto stream = file.createInputStream();
    if (stream == nullptr)
    {
        refusal = {WavFault::Unreadable, "cannot open the file"};
        return nullptr;
    }
    // The decoder reads the checked format and samples only (see CheckedWavStream).
    auto checked = std::make_unique<CheckedWavStream>(std::move(stream), header);
    // The decoder takes over the released stream; the true argument makes it delete the stream if
    // it cannot open it.
    std::unique_ptr<juce::AudioFormatReader> reader(juce::WavAudioFormat().createReaderFor(checked.release(), true));
    if (reader == nullptr)
    {
        refusal = {WavFault::Unreadable, "the wave reader refused the file"};
        return nullptr;
    }
    // The framework holds the rate as a double, so it is rounded before being compared with the
    // header's whole number.
    if (reader->numChannels != header.channels || std::lround(reader->sampleRate) != header.sampleRate
        || reader->bitsPerSample != header.bitsPerSample
        || reader->lengthInSamples != static_cast<juce::int64>(header.frames))
    {
        refusal = {WavFault::Layout, "the wave reader does not read the header as it is written"};
        return nullptr;
    }
    refusal = {};
    return reader;
}

bool readWavFrames(juce::AudioFormatReader& reader, juce::AudioBuffer<float>& into, juce::int64 start, int frames,
                   std::string& error)
{
    // Checked up front because the loop writes from the buffer's first sample. Zero frames is
    // accepted and succeeds without reading.
    if (frames < 0 || frames > into.getNumSamples() || into.getNumChannels() < 1)
    {
        error = "the buffer cannot hold the frames asked for";
        return false;
    }
    const bool right = into.getNumChannels() > 1;
    int done = 0;
    while (done < frames)
    {
        // A request for 10000 frames is read as 4096, 4096 and 1808; `done` moves the place in the
        // buffer and in the file together.
        const int piece = std::min(kReadPiece, frames - done);
        if (piece <= 0 || !reader.read(&into, done, piece, start + done, true, right))
        {
            error = "the wave reader stopped after " + std::to_string(done) + " frames";
            return false;
        }
        done += piece;
    }
    error.clear();
    return true;
}
} // namespace vlm::files
