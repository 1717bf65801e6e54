#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Checks a wave file offered as an impulse response: its name, its format,
// sample rate, bit depth and length. Each check leaves a code and a message;
// one object serves one thread.
class VlmWaveFileErrorHandler
{
public:
    enum ErrorCode : int32_t
    {
        kOk = 0,
        kFileNotExist = 1,
        kNameTooLong = 2,
        kNameInvalidCharacters = 3,
        kNotWavFile = 4,
        kFormatFail = 5,
        kSampleRate = 6,
        kBitsPerSample = 7,
        // no code 8
        kTooLong = 9,
    };

    // Rates in kHz (44.1 means 44100 Hz); the extra characters are accepted in
    // names beside letters, digits, space, "-", "." and "_".
    VlmWaveFileErrorHandler(std::vector<double> allowedRates, std::vector<unsigned int> allowedBitDepths,
                            int64_t maxLengthMs, std::vector<char> extraNameChars);

    // True only when every check passed (code 0).
    bool checkFile(const juce::File& file);

    int getLastErrorCode() const { return lastErrorCode; }
    std::string getErrorMsg() const { return lastErrorMessage; }

    // The longest name without its extension, in bytes.
    static constexpr std::size_t kMaxBaseNameBytes = 20;

private:
    bool fail(ErrorCode code);
    bool failWithFormatLogged(ErrorCode code, int64_t lengthMs);
    bool nameCharacterAllowed(unsigned char c) const;
    bool rateAllowed(double sampleRate) const;
    bool bitDepthAllowed(unsigned int bits) const;

    std::vector<double> allowedRates;
    std::vector<unsigned int> allowedBitDepths;
    std::vector<char> extraNameChars;
    int64_t maxLengthMs;
    std::string lastErrorMessage;
    int32_t lastErrorCode = kOk;
    std::unique_ptr<juce::AudioFormatReader> reader;
};
