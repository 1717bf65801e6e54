/*
 * Judges one audio file for the page, turning what the WAV reader reports into five flags.
 */
#include "FileSystem/WaveCheck.h"

#include "Files/CheckedWavReader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace vlm::filesystem
{
Json::Value checkWave(const juce::File& file, double processorRate)
{
    Json::Value result(Json::objectValue);
    for (const char* key :
         {"bIllegalFormat", "bLenLessThan3Secs", "bLenOver20Secs", "bWrongSampleRate", "bWrongBitDepth"})
        result[key] = false;

    vlm::files::WavRefusal refusal;
    std::unique_ptr<juce::AudioFormatReader> reader;
    if (file.existsAsFile())
        reader = vlm::files::openCheckedWavReader(file, refusal);
    // Cut to a whole number because it divides the frame count below; no reader, or a rate under 1
    // Hz, gives 0 and ends here.
    const auto wholeRate = reader != nullptr ? static_cast<juce::int64>(reader->sampleRate) : 0;
    if (wholeRate <= 0)
    {
        result["bIllegalFormat"] = true;
        return result;
    }

    // The fraction is dropped: 139200 frames at 48000 Hz give 2, too short, while 1003200 give 20
    // and pass.
    const juce::int64 seconds = reader->lengthInSamples / wholeRate;
    if (seconds <= 2)
        result["bLenLessThan3Secs"] = true;
    else if (seconds >= 21)
        result["bLenOver20Secs"] = true;
    if (reader->sampleRate != processorRate)
        result["bWrongSampleRate"] = true;
    if (reader->bitsPerSample != 16 && reader->bitsPerSample != 24)
        result["bWrongBitDepth"] = true;
    return result;
}
} // namespace vlm::filesystem
