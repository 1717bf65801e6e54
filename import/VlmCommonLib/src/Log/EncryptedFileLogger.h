#pragma once

#include "Log/LogPublicKey.h"
#include "Log/RsaPublicKey.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <mutex>
#include <string>

// The program's file logger. A record (one logMessage call: one log line, or
// the start banner) reaches the disk only as RSA-encrypted blocks: its UTF-8
// bytes are cut into pieces of 117 bytes, and each piece is encrypted with the
// public key (PKCS#1 v1.5) into one 128-byte block that is appended to the
// file. The file is a plain sequence of such blocks; whoever holds the private
// key decrypts them in order and joins the pieces.
class EncryptedFileLogger : public juce::Logger
{
public:
    static constexpr std::size_t kPieceBytes = 117; // the most PKCS#1 v1.5 carries under a 1024-bit key
    static constexpr std::size_t kBlockBytes = 128; // one RSA-1024 result
    // What the program keeps of an old log when it opens it: 2048 whole blocks.
    static constexpr juce::int64 kMaxInitialFileBytes = 262144;

    // Trims the file first when maxInitialFileSizeBytes is 0 or more (0 deletes
    // it), creates it when missing, then logs the start banner. A key that does
    // not parse leaves the logger writing nothing.
    EncryptedFileLogger(const juce::File& file, const juce::String& welcomeMessage, juce::int64 maxInitialFileSizeBytes,
                        const std::string& publicKeyPem = vlm::pub_rsa);
    ~EncryptedFileLogger() override;

    // Never fails towards the caller: a piece that cannot be encrypted to
    // exactly one block, or a block that cannot be written, is dropped.
    void logMessage(const juce::String& message) override;

    const juce::File& getLogFile() const { return logFile; }

    // Keeps the last maxFileSizeBytes bytes of the file (a plain byte tail, so
    // whole blocks stay whole); 0 or less deletes the file.
    static void trimFileSize(const juce::File& file, juce::int64 maxFileSizeBytes);

private:
    void appendBlock(const unsigned char* block);

    juce::File logFile;
    std::mutex recordLock; // keeps the blocks of one record together
    vlm::RsaBlockEncryptor encryptor;
};
