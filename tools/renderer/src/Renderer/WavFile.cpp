/*
 * Streams WAV audio in and out a block at a time, with whole-clip helpers built on the same two
 * classes. Reading goes through a checked open, then successive reads that advance one frame
 * position and compare the stream's place with where the audio should end. Writing goes open,
 * write, commit: samples go to a temporary file, and a rename puts it in the output's place.
 * Whatever ends a write before that rename leads to abandon, which deletes the temporary. The
 * interrupt handlers are told of the temporary while it exists, and their signals are held off
 * whenever that changes.
 */
#include "Renderer/WavFile.h"

#include "Files/AtomicFile.h"
#include "Files/CheckedWavReader.h"
#include "Renderer/InterruptCleanup.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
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
// An empty hidden file beside `target` with the target's permissions (a new
// output's as a plain file's), for the writer to fill; "" on failure.
std::string temporaryBeside(const std::string& target, std::string& error)
{
    const std::filesystem::path path(target);
    std::string name = ".";
    name += path.filename().string();
    name += ".tmp-XXXXXX";
    std::string temporary = (path.parent_path() / name).string();
    // mkostemp puts the final name into `temporary` in place of the X's. The file sits in the
    // target's own directory so that the later rename stays within one file system. It is created
    // with access for its owner alone, which is why the mode is set next.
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

// juce::File works on absolute paths: getChildFile resolves a relative path against the working
// directory and takes an absolute one as it is.
juce::File fileAt(const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(path.c_str()));
}

} // namespace

// Defined here, where the JUCE reader is a complete type; the header just declares it, and
// unique_ptr cannot delete an incomplete type.
WavReader::WavReader() = default;
WavReader::~WavReader() = default;

bool WavReader::open(const std::string& path, std::string& error)
{
    // The old reader goes first, so a failed open leaves no file open and channels, sampleRate and
    // frames answer zero.
    reader.reset();
    position = 0;
    const juce::File file = fileAt(path);
    if (!file.existsAsFile())
    {
        error = "no such file: " + path;
        return false;
    }
    vlm::files::WavRefusal refusal;
    vlm::files::WavHeader header;
    std::unique_ptr<juce::AudioFormatReader> made = vlm::files::openCheckedWavReader(file, refusal, header);
    if (made == nullptr)
    {
        error = refusal.reason + ": " + path;
        return false;
    }
    if (made->numChannels > 2)
    {
        error =
            "the input has " + std::to_string(made->numChannels) + " channels; the engine takes one or two: " + path;
        return false;
    }
    // The members are set once every check has passed; readNext relies on the offset and frame
    // size belonging to this reader.
    reader = std::move(made);
    this->path = path;
    dataOffset = header.dataOffset;
    bytesPerFrame = header.bytesPerFrame();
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

bool WavReader::readNext(juce::AudioBuffer<float>& into, int count, std::string& error)
{
    if (reader == nullptr || count < 0 || count > into.getNumSamples())
    {
        error = "cannot read the audio of " + path;
        return false;
    }
    if (!vlm::files::readWavFrames(*reader, into, position, count, error))
    {
        error += ": " + path;
        return false;
    }
    // The decoder fills what it could not read with silence: a file cut short
    // after it was opened would come out whole but silent at its end. The
    // stream stands where the last frame read ends only if every byte came.
    const int64_t inFile = std::clamp<int64_t>(reader->lengthInSamples - position, 0, count);
    // With 1000 frames in the file, position 768 and count 512, 232 frames are still in the file,
    // so the stream must stand 1000 frames past the data offset. The other 280 are silence and are
    // not checked; a block wholly past the end skips the check.
    const auto end = static_cast<juce::int64>(dataOffset + static_cast<uint64_t>(position + inFile) * bytesPerFrame);
    position += count;
    if (inFile > 0 && reader->input->getPosition() != end)
    {
        error = "the file ends before its audio does (" + std::to_string(reader->lengthInSamples)
                + " frames announced): " + path;
        return false;
    }
    return true;
}

WavWriter::WavWriter() = default;

WavWriter::~WavWriter()
{
    abandon();
}

void WavWriter::abandon()
{
    // The writer owns the stream, so resetting it closes the file before it is removed, and
    // `stream` would dangle if it were not cleared. With nothing open this does no harm, so open,
    // the failure paths and the destructor can all call it.
    writer.reset();
    stream = nullptr;
    const renderer::InterruptsHeld held;
    if (!temporary.empty())
        std::remove(temporary.c_str());
    temporary.clear();
    renderer::removeOnInterrupt({});
}

bool WavWriter::open(const std::string& path, double sampleRate, int channels, int bits, std::string& error)
{
    // An earlier output that was not committed is dropped here, its temporary included.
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
    // An empty temporary with the output's permissions, which the writer
    // fills; an interrupt from here on removes it.
    {
        const renderer::InterruptsHeld held;
        temporary = temporaryBeside(target, error);
        renderer::removeOnInterrupt(temporary);
    }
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
    // The writer takes over the stream only when it is made. `output` therefore keeps ownership
    // until the null check is past: releasing it earlier would leak the stream on failure, and
    // keeping it after success would delete it twice.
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
    bytesPerFrame = static_cast<uint64_t>(channels) * static_cast<uint64_t>(bits / 8);
    dataBytes = 0;
    return true;
}

bool WavWriter::write(const float* const* channels, int count)
{
    if (writer == nullptr || failed)
        return false;
    // Past the sizes a RIFF header counts, the file would lie about itself.
    dataBytes += static_cast<uint64_t>(std::max(count, 0)) * bytesPerFrame;
    // The limit is tested first, so a block that would pass it is not written at all. `failed`
    // stays set until the next open: later writes return false and commit refuses the file.
    failed = dataBytes > kMaxWavDataBytes
             || !writer->writeFromFloatArrays(channels, static_cast<int>(writer->getNumChannels()), count);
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
    // The position must be taken before the writer is reset, since that destroys the stream. It is
    // the least length the closed file must have on disk.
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
    {
        // Renaming and forgetting the path are one step to the handlers. After success `temporary`
        // is empty, so a later abandon deletes nothing.
        const renderer::InterruptsHeld held;
        if (std::rename(temporary.c_str(), target.c_str()) == 0)
        {
            temporary.clear();
            renderer::removeOnInterrupt({});
            return true;
        }
    }
    error = "cannot rename the temporary file over " + target + ": " + std::strerror(errno);
    abandon();
    return false;
}

bool wavDataFits(int64_t frames, int channels, int bits)
{
    if (frames < 0 || channels <= 0 || bits <= 0)
        return false;
    const uint64_t bytesPerFrame = static_cast<uint64_t>(channels) * static_cast<uint64_t>(bits / 8);
    // Dividing the limit avoids the overflow that multiplying a huge frame count could cause.
    // Stereo floats take 8 bytes a frame, so 4294963199 / 8 allows 536870399 frames.
    return static_cast<uint64_t>(frames) <= kMaxWavDataBytes / bytesPerFrame;
}

bool readWavFile(const std::string& path, AudioClip& clip, std::string& error)
{
    WavReader reader;
    if (!reader.open(path, error))
        return false;
    // juce::AudioBuffer counts its samples in an int, so the length is checked before the cast
    // below.
    if (reader.frames() > std::numeric_limits<int>::max())
    {
        error = "too long to read at once: " + path;
        return false;
    }
    const int frames = static_cast<int>(reader.frames());
    clip.samples.setSize(reader.channels(), frames);
    clip.sampleRate = reader.sampleRate();
    return reader.readNext(clip.samples, frames, error);
}

bool writeWavFile(const std::string& path, const AudioClip& clip, int bits, std::string& error)
{
    WavWriter writer;
    if (!writer.open(path, clip.sampleRate, clip.samples.getNumChannels(), bits, error))
        return false;
    // When this fails, the writer's destructor removes the temporary on return.
    if (!writer.write(clip.samples.getArrayOfReadPointers(), clip.samples.getNumSamples()))
    {
        error = "cannot write " + path;
        return false;
    }
    return writer.commit(error);
}
