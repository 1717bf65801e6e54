/*
 * Turns log records into fixed-size encrypted blocks at the end of a file. The constructor
 * prepares the file, then sends the banner through logMessage like any later record. logMessage
 * cuts the bytes into pieces, has the encryptor fill a stack block for each and passes it to
 * appendBlock, holding recordLock throughout because the encryptor is shared.
 */
#include "Log/EncryptedFileLogger.h"

#include <algorithm>

EncryptedFileLogger::EncryptedFileLogger(const juce::File& file, const juce::String& welcomeMessage,
                                         juce::int64 maxInitialFileSizeBytes, const std::string& publicKeyPem)
    : logFile(file), encryptor(vlm::createRSA(reinterpret_cast<const unsigned char*>(publicKeyPem.c_str())))
{
    if (maxInitialFileSizeBytes >= 0)
        trimFileSize(logFile, maxInitialFileSizeBytes);
    if (!logFile.exists())
        logFile.create();

    juce::String banner;
    banner << "\r\n"
           << juce::String::repeatedString("*", 58) << "\r\n"
           << welcomeMessage << "\r\n"
           << "Log started: " << juce::Time::getCurrentTime().toString(true, true, true, false) << "\r\n";
    logMessage(banner);
}

EncryptedFileLogger::~EncryptedFileLogger()
{
    // Unregisters this logger if it is still the current one, since JUCE would otherwise keep a
    // dangling pointer.
    if (juce::Logger::getCurrentLogger() == this)
        juce::Logger::setCurrentLogger(nullptr);
}

void EncryptedFileLogger::trimFileSize(const juce::File& file, juce::int64 maxFileSizeBytes)
{
    if (maxFileSizeBytes <= 0)
    {
        file.deleteFile();
        return;
    }
    const juce::int64 size = file.getSize();
    if (size <= maxFileSizeBytes)
        return;

    juce::TemporaryFile tail(file);
    {
        juce::FileInputStream in(file);
        juce::FileOutputStream out(tail.getFile());
        if (!in.openedOk() || !out.openedOk())
            return;
        // From 300032 bytes (2344 blocks) with a limit of 262144, copying starts at 37888, the
        // edge of block 296.
        in.setPosition(size - maxFileSizeBytes);
        out.writeFromInputStream(in, -1);
    }
    tail.overwriteTargetFileWithTemporary();
}

void EncryptedFileLogger::logMessage(const juce::String& message)
{
    const std::string bytes = message.toStdString();
    const auto* text = reinterpret_cast<const unsigned char*>(bytes.data());

    std::lock_guard<std::mutex> scope(recordLock);
    std::size_t offset = 0;
    do // an empty record still gives one (empty) piece
    {
        // A record of 300 bytes gives pieces of 117, 117 and 66, so three blocks. A cut may split
        // a UTF-8 character.
        const std::size_t pieceSize = std::min(kPieceBytes, bytes.size() - offset);
        unsigned char block[kBlockBytes];
        if (encryptor.encrypt(text + offset, pieceSize, block, sizeof(block)) == static_cast<long>(kBlockBytes))
            appendBlock(block);
        offset += pieceSize;
    } while (offset < bytes.size());
}

void EncryptedFileLogger::appendBlock(const unsigned char* block)
{
    juce::FileOutputStream out(logFile); // opens for appending, closes when it goes
    if (out.openedOk())
        out.write(block, kBlockBytes);
}
