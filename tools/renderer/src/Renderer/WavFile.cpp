#include "Renderer/WavFile.h"

#include "Files/AtomicFile.h"
#include "Renderer/WavHeader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool isReadableSampleFormat(unsigned bits, bool isFloat)
{
    if (isFloat)
        return bits == 32;
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// An empty hidden file beside `target` with the target's permissions (a new
// output's as a plain file's), for the writer to fill; "" on failure.
std::string temporaryBeside(const std::string& target, std::string& error)
{
    const std::filesystem::path path(target);
    std::string name = ".";
    name += path.filename().string();
    name += ".tmp-XXXXXX";
    std::string temporary = (path.parent_path() / name).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
    {
        error = "cannot create a temporary file beside " + target + ": " + std::strerror(errno);
        return {};
    }
    struct stat existing
    {
    };
    (void)::fchmod(fd, ::stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644);
    ::close(fd);
    return temporary;
}

juce::File fileAt(const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(path.c_str()));
}

// The audio the header announces must be in the file: a longer claim would be
// rendered as silence. The data chunk's own end is checked with the header;
// this checks the frames the decoder counted against the file's size.
bool framesFitInFile(const juce::File& file, const juce::AudioFormatReader& reader, std::string& error)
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
    return true;
}
} // namespace

WavReader::WavReader() = default;
WavReader::~WavReader() = default;

bool WavReader::open(const std::string& path, std::string& error)
{
    reader.reset();
    position = 0;
    const juce::File file = fileAt(path);
    if (!file.existsAsFile())
    {
        error = "no such file: " + path;
        return false;
    }
    // The header's sizes and channel count are checked before a decoder is
    // made: it would allocate what a chunk claims, or a buffer per channel.
    WavLayout layout;
    if (!checkWavHeader(file.getFullPathName().toStdString(), layout, error))
    {
        error += ": " + path;
        return false;
    }
    std::unique_ptr<juce::FileInputStream> stream = file.createInputStream();
    if (stream == nullptr)
    {
        error = "cannot open " + path;
        return false;
    }
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> made(wav.createReaderFor(stream.release(), true));
    if (made == nullptr)
    {
        error = "not a WAV file: " + path;
        return false;
    }
    if (made->lengthInSamples <= 0 || made->numChannels == 0 || !(made->sampleRate > 0.0))
    {
        error = "no audio in " + path;
        return false;
    }
    if (!isReadableSampleFormat(made->bitsPerSample, made->usesFloatingPointData))
    {
        error = "unsupported sample format (" + std::to_string(made->bitsPerSample) + "-bit "
                + (made->usesFloatingPointData ? "float" : "integer")
                + "; the reader takes 8, 16, 24 or 32-bit integers and 32-bit floats): " + path;
        return false;
    }
    if (!framesFitInFile(file, *made, error))
    {
        error += ": " + path;
        return false;
    }
    reader = std::move(made);
    return true;
}

int WavReader::channels() const
{
    return reader != nullptr ? static_cast<int>(reader->numChannels) : 0;
}

double WavReader::sampleRate() const
{
    return reader != nullptr ? reader->sampleRate : 0.0;
}

int64_t WavReader::frames() const
{
    return reader != nullptr ? reader->lengthInSamples : 0;
}

bool WavReader::readNext(juce::AudioBuffer<float>& into, int count)
{
    if (reader == nullptr || count < 0 || count > into.getNumSamples())
        return false;
    // The decoder fills what lies past the file's end with silence.
    const bool read = reader->read(&into, 0, count, position, true, true);
    position += count;
    return read;
}

WavWriter::WavWriter() = default;

WavWriter::~WavWriter()
{
    abandon();
}

void WavWriter::abandon()
{
    writer.reset();
    stream = nullptr;
    if (!temporary.empty())
        std::remove(temporary.c_str());
    temporary.clear();
}

bool WavWriter::open(const std::string& path, double sampleRate, int channels, int bits, std::string& error)
{
    abandon();
    failed = false;
    const juce::File file = fileAt(path);
    target = vlm::files::atomicWriteTarget(file.getFullPathName().toStdString());
    std::error_code code;
    const auto status = std::filesystem::status(target, code);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    {
        error = "the output exists and is not a regular file: " + path;
        return false;
    }
    // An empty temporary with the output's permissions, which the writer fills.
    temporary = temporaryBeside(target, error);
    if (temporary.empty())
        return false;
    auto output = std::make_unique<juce::FileOutputStream>(juce::File(juce::String::fromUTF8(temporary.c_str())));
    if (!output->openedOk())
    {
        error = "cannot write " + path;
        abandon();
        return false;
    }
    juce::WavAudioFormat wav;
    juce::FileOutputStream* opened = output.get();
    writer.reset(wav.createWriterFor(output.get(), sampleRate, static_cast<unsigned>(channels), bits, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot write a WAV file of " + std::to_string(bits) + " bits at this rate: " + path;
        output.reset();
        abandon();
        return false;
    }
    output.release(); // the writer owns it now
    stream = opened;
    return true;
}

bool WavWriter::write(const float* const* channels, int count)
{
    if (writer == nullptr || failed)
        return false;
    failed = !writer->writeFromFloatArrays(channels, static_cast<int>(writer->getNumChannels()), count);
    return !failed;
}

bool WavWriter::commit(std::string& error)
{
    if (writer == nullptr)
    {
        error = "no output open";
        return false;
    }
    // The header is completed, the file closed and its length checked (the
    // last buffered bytes reach it only then) before it takes the output's
    // place. Neither the file nor the rename is forced to the disk: a render
    // can be made again, and waiting for the disk took longer than the render.
    const bool flushed = !failed && writer->flush() && stream->getStatus().wasOk();
    const juce::int64 end = flushed ? stream->getPosition() : 0;
    writer.reset();
    stream = nullptr;
    std::error_code code;
    const auto length = std::filesystem::file_size(temporary, code);
    const bool written = flushed && !code && static_cast<juce::int64>(length) >= end;
    if (!written)
    {
        error = "cannot write " + target;
        abandon();
        return false;
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0)
    {
        error = "cannot rename the temporary file over " + target + ": " + std::strerror(errno);
        abandon();
        return false;
    }
    temporary.clear();
    return true;
}

bool readWavFile(const std::string& path, AudioClip& clip, std::string& error)
{
    WavReader reader;
    if (!reader.open(path, error))
        return false;
    if (reader.frames() > std::numeric_limits<int>::max())
    {
        error = "too long to read at once: " + path;
        return false;
    }
    const int frames = static_cast<int>(reader.frames());
    clip.samples.setSize(reader.channels(), frames);
    clip.sampleRate = reader.sampleRate();
    if (!reader.readNext(clip.samples, frames))
    {
        error = "cannot read the audio of " + path;
        return false;
    }
    return true;
}

bool writeWavFile(const std::string& path, const AudioClip& clip, int bits, std::string& error)
{
    WavWriter writer;
    if (!writer.open(path, clip.sampleRate, clip.samples.getNumChannels(), bits, error))
        return false;
    if (!writer.write(clip.samples.getArrayOfReadPointers(), clip.samples.getNumSamples()))
    {
        error = "cannot write " + path;
        return false;
    }
    return writer.commit(error);
}
