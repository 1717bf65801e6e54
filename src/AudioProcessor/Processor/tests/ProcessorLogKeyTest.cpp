// The log key the processor encrypts its log with: the "logPublicKey" setting
// of the application's settings when it is given.
#include "Helper/MivoAmp2Helper.h"
#include "Log/LogPublicKey.h"
#include "Log/VlmLog.h"
#include "Processor/VlmAudioProcessor.h"
#include "ProcessorTestHome.h"
#include "TestRsaKeys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
juce::File logFile()
{
    return juce::File(juce::String(MivoAmp2HelperInstance().logFolderPath()))
        .getChildFile(juce::String(MivoAmp2Helper::LOG_FILE_NAME));
}

// Binary mode leaves the encrypted bytes as they are. A file that cannot be opened gives an empty
// string, which the tests catch before they decrypt.
std::string readAll(const juce::File& file)
{
    std::ifstream in(file.getFullPathName().toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

TEST(ProcessorLogKey, TheConfiguredKeyEncryptsTheWholeLog)
{
    const TestRsaKeys keys;
    juce::PropertySet settings;
    settings.setValue(vlm::kLogPublicKeySetting, juce::String(keys.publicKeyPem()));
    logFile().deleteFile(); // earlier processors of this program wrote under the built-in key
    {
        // The inner scope ends the processor before the log is read, so the file is not read while
        // the processor still runs.
        VlmAudioProcessor processor(&settings);
        VLM_LOG(kVlmLogInfo, "a line while the processor runs");
    }
    const std::string blocks = readAll(logFile());
    ASSERT_FALSE(blocks.empty());
    // Starts at -1, a value neither test accepts, so a count that was never filled in cannot pass
    // as zero failures.
    int failures = -1;
    const std::string text = keys.decryptBlocks(blocks, &failures);
    EXPECT_EQ(failures, 0);
    EXPECT_NE(text.find("Log started"), std::string::npos) << text;
    EXPECT_NE(text.find("a line while the processor runs"), std::string::npos) << text;
}

TEST(ProcessorLogKey, WithoutTheSettingTheBuiltInKeyIsUsed)
{
    // This key pair is never handed to the processor; it only tries to open a log written under
    // another key.
    const TestRsaKeys keys;
    juce::PropertySet settings; // no "logPublicKey"
    logFile().deleteFile();
    {
        VlmAudioProcessor processor(&settings);
        VLM_LOG(kVlmLogInfo, "a line while the processor runs");
    }
    const std::string blocks = readAll(logFile());
    ASSERT_FALSE(blocks.empty());
    int failures = -1;
    const std::string text = keys.decryptBlocks(blocks, &failures);
    // The missing line alone would also fit a log that never received it. The failure count adds
    // that there were blocks this private key could not open.
    EXPECT_EQ(text.find("a line while the processor runs"), std::string::npos);
    EXPECT_GT(failures, 0);
}
