#include "Renderer/WavFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <limits>
#include <memory>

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
    // An output stream appends to an existing file: start from nothing.
    if (file.exists() && !file.deleteFile())
    {
        error = "cannot replace " + path;
        return false;
    }
    std::unique_ptr<juce::OutputStream> stream = file.createOutputStream();
    if (stream == nullptr)
    {
        error = "cannot create " + path;
        return false;
    }
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
        stream.get(), clip.sampleRate, static_cast<unsigned>(clip.samples.getNumChannels()), bits, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot write a WAV file of " + std::to_string(bits) + " bits at this rate: " + path;
        return false;
    }
    stream.release(); // the writer owns it now
    if (!writer->writeFromAudioSampleBuffer(clip.samples, 0, clip.samples.getNumSamples()) || !writer->flush())
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
