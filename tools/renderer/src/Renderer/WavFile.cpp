#include "Renderer/WavFile.h"

#include "Files/AtomicFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>

namespace
{
bool isReadableSampleFormat(unsigned bits, bool isFloat)
{
    if (isFloat)
        return bits == 32;
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

unsigned readLittleEndian32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned>(p[3]) << 24);
}

// The audio the header announces must be in the file: a longer claim would be
// rendered as silence, or make the reader ask for gigabytes. For a plain RIFF
// file the data chunk's own end is checked; for others (RF64) the audio bytes
// against the file's size.
bool audioFitsInFile(const juce::File& file, const juce::AudioFormatReader& reader, std::string& error)
{
    const juce::int64 fileBytes = file.getSize();
    const juce::int64 bytesPerFrame = static_cast<juce::int64>(reader.numChannels) * (reader.bitsPerSample / 8);
    const juce::int64 claimed = reader.lengthInSamples;
    if (bytesPerFrame <= 0 || claimed > fileBytes / bytesPerFrame)
    {
        error = "the header claims " + std::to_string(claimed) + " frames, more than the file's "
                + std::to_string(fileBytes) + " bytes hold";
        return false;
    }
    juce::FileInputStream in(file);
    unsigned char header[12];
    if (!in.openedOk() || in.read(header, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0)
        return true;
    juce::int64 at = 12;
    unsigned char chunk[8];
    while (at + 8 <= fileBytes && in.setPosition(at) && in.read(chunk, 8) == 8)
    {
        const juce::int64 size = readLittleEndian32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0)
        {
            if (at + 8 + size > fileBytes)
            {
                error = "the header claims " + std::to_string(size) + " bytes of audio, but the file ends after "
                        + std::to_string(fileBytes - at - 8);
                return false;
            }
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return true;
}
} // namespace

bool readWavFile(const std::string& path, AudioClip& clip, std::string& error)
{
    const juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(path.c_str())));
    if (!file.existsAsFile())
    {
        error = "no such file: " + path;
        return false;
    }
    std::unique_ptr<juce::FileInputStream> stream = file.createInputStream();
    if (stream == nullptr)
    {
        error = "cannot open " + path;
        return false;
    }
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(stream.release(), true));
    if (reader == nullptr)
    {
        error = "not a WAV file: " + path;
        return false;
    }
    if (reader->lengthInSamples <= 0 || reader->numChannels == 0 || !(reader->sampleRate > 0.0))
    {
        error = "no audio in " + path;
        return false;
    }
    if (!isReadableSampleFormat(reader->bitsPerSample, reader->usesFloatingPointData))
    {
        error = "unsupported sample format (" + std::to_string(reader->bitsPerSample) + "-bit "
                + (reader->usesFloatingPointData ? "float" : "integer")
                + "; the reader takes 8, 16, 24 or 32-bit integers and 32-bit floats): " + path;
        return false;
    }
    if (!audioFitsInFile(file, *reader, error))
    {
        error += ": " + path;
        return false;
    }
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
    {
        error = "too long to render at once: " + path;
        return false;
    }
    const int frames = static_cast<int>(reader->lengthInSamples);
    clip.samples.setSize(static_cast<int>(reader->numChannels), frames);
    clip.sampleRate = reader->sampleRate;
    if (!reader->read(&clip.samples, 0, frames, 0, true, true))
    {
        error = "cannot read the audio of " + path;
        return false;
    }
    return true;
}

bool writeWavFile(const std::string& path, const AudioClip& clip, int bits, std::string& error)
{
    const juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(path.c_str())));
    const std::filesystem::path target = vlm::files::atomicWriteTarget(file.getFullPathName().toStdString());
    std::error_code code;
    const auto status = std::filesystem::status(target, code);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    {
        error = "the output exists and is not a regular file: " + path;
        return false;
    }
    // The whole file is made in memory and then replaces the output at once,
    // so a failed write leaves the old output as it was.
    juce::MemoryBlock bytes;
    auto* stream = new juce::MemoryOutputStream(bytes, false);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
        stream, clip.sampleRate, static_cast<unsigned>(clip.samples.getNumChannels()), bits, {}, 0));
    if (writer == nullptr)
    {
        delete stream; // not taken by a writer that was not made
        error = "cannot write a WAV file of " + std::to_string(bits) + " bits at this rate: " + path;
        return false;
    }
    if (!writer->writeFromAudioSampleBuffer(clip.samples, 0, clip.samples.getNumSamples()) || !writer->flush())
    {
        error = "cannot write " + path;
        return false;
    }
    writer.reset(); // completes the header and lets go of the stream
    return vlm::files::writeFileAtomically(file.getFullPathName().toStdString(),
                                           std::string_view(static_cast<const char*>(bytes.getData()), bytes.getSize()),
                                           &error);
}
