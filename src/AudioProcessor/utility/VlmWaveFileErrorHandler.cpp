/*
 * Validates a wave file in steps that run from cheap to costly: existence, extension and name
 * first, then opening the file and comparing its format with the limits given to the constructor.
 * The first failed check ends checkFile, so the stored code and message describe one fault even if
 * the file has several. Both stay until the next checkFile call replaces them. The reader is a
 * member so that the failure helpers can log from it and release it, and no path out of checkFile
 * leaves it open.
 */
#include "utility/VlmWaveFileErrorHandler.h"

#include "Files/CheckedWavReader.h"
#include "Log/VlmLog.h"

#include <algorithm>
#include <cmath>

namespace
{

const char* messageFor(int32_t code)
{
    switch (code)
    {
    case VlmWaveFileErrorHandler::kFileNotExist: return "file not exist.";
    case VlmWaveFileErrorHandler::kNameTooLong: return "This file name is too long.";
    case VlmWaveFileErrorHandler::kNameInvalidCharacters:
        return "The name must be within only 20 characters in ASCII letters (a-z,A-Z), digits (0-9), underscore (_), "
               "dot(.) and dash(-) and space( ).";
    case VlmWaveFileErrorHandler::kNotWavFile: return "not wav file";
    case VlmWaveFileErrorHandler::kFormatFail: return "file format fail.";
    case VlmWaveFileErrorHandler::kSampleRate: return "error sample rate";
    case VlmWaveFileErrorHandler::kBitsPerSample: return "error bps";
    case VlmWaveFileErrorHandler::kTooLong: return "file too long";
    default: return "";
    }
}

// Changes ASCII letters only and so does not depend on the locale; ".wav" and ".Wav" both become
// ".WAV".
std::string asciiUpper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

} // namespace

VlmWaveFileErrorHandler::VlmWaveFileErrorHandler(std::vector<double> rates, std::vector<unsigned int> bitDepths,
                                                 int64_t maxMs, std::vector<char> extraChars)
    : allowedRates(std::move(rates)), allowedBitDepths(std::move(bitDepths)), extraNameChars(std::move(extraChars)),
      maxLengthMs(maxMs)
{
}

bool VlmWaveFileErrorHandler::checkFile(const juce::File& file)
{
    reader.reset();
    if (!file.exists())
        return fail(kFileNotExist);

    const std::string name = file.getFileName().toStdString();
    const std::string extension = file.getFileExtension().toStdString();
    if (asciiUpper(extension) != ".WAV")
        return fail(kNotWavFile);
    // The name still includes its extension here, so with ".wav" the limit is 24 bytes in all.
    // Bytes are counted, so a non-ASCII letter in UTF-8 takes two or more of them.
    if (name.size() > extension.size() + kMaxBaseNameBytes)
        return fail(kNameTooLong);
    if (!std::all_of(name.begin(), name.end(),
                     [this](char c) { return nameCharacterAllowed(static_cast<unsigned char>(c)); }))
        return fail(kNameInvalidCharacters);

    vlm::files::WavRefusal refusal;
    reader = vlm::files::openCheckedWavReader(file, refusal);
    if (reader == nullptr)
    {
        VLM_LOG(kVlmLogError, "wave refused: %s", refusal.reason.c_str());
        // Faults found while opening share their codes with the limit checks below, so a caller
        // cannot tell from kSampleRate alone which stage refused the file.
        if (refusal.fault == vlm::files::WavFault::SampleRate)
            return fail(kSampleRate);
        if (refusal.fault == vlm::files::WavFault::BitDepth)
            return fail(kBitsPerSample);
        return fail(kFormatFail);
    }

    // 96000 samples at 48000 Hz give 2000 ms. The fraction is dropped, so 2000.9 ms still meets a
    // limit of 2000, and a rate of 0 gives length 0 instead of a division by zero.
    const int64_t lengthMs =
        reader->sampleRate > 0
            ? static_cast<int64_t>(static_cast<double>(reader->lengthInSamples) * 1000.0 / reader->sampleRate)
            : 0;
    if (!rateAllowed(reader->sampleRate))
        return failWithFormatLogged(kSampleRate, lengthMs);
    if (!bitDepthAllowed(reader->bitsPerSample))
        return failWithFormatLogged(kBitsPerSample, lengthMs);
    if (lengthMs > maxLengthMs)
        return failWithFormatLogged(kTooLong, lengthMs);

    // Releases the file on success as well; otherwise the member would hold it until the next
    // check.
    reader.reset();
    lastErrorCode = kOk;
    lastErrorMessage.clear();
    return true;
}

// Sets code and message together so that they always agree, and returns false so that a check can
// return its result directly.
bool VlmWaveFileErrorHandler::fail(ErrorCode code)
{
    lastErrorCode = code;
    lastErrorMessage = messageFor(code);
    reader.reset();
    return false;
}

// The log line reads from the reader, so it must come before fail, which destroys it.
bool VlmWaveFileErrorHandler::failWithFormatLogged(ErrorCode code, int64_t lengthMs)
{
    VLM_LOG(kVlmLogError, "sample rate = %lf, bps = %u, length = %ld ms", reader->sampleRate, reader->bitsPerSample,
            static_cast<long>(lengthMs));
    return fail(code);
}

bool VlmWaveFileErrorHandler::nameCharacterAllowed(unsigned char c) const
{
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '-' || c == '.'
        || c == '_')
        return true;
    return std::find(extraNameChars.begin(), extraNameChars.end(), static_cast<char>(c)) != extraNameChars.end();
}

bool VlmWaveFileErrorHandler::rateAllowed(double sampleRate) const
{
    // Both sides are rounded to whole hertz because 44.1 has no exact binary form; after rounding,
    // 44.1 * 1000 compares equal to 44100.
    const double rounded = std::round(sampleRate);
    return std::any_of(allowedRates.begin(), allowedRates.end(),
                       [rounded](double kHz) { return std::round(kHz * 1000.0) == rounded; });
}

bool VlmWaveFileErrorHandler::bitDepthAllowed(unsigned int bits) const
{
    return std::find(allowedBitDepths.begin(), allowedBitDepths.end(), bits) != allowedBitDepths.end();
}
