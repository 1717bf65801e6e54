/*
 * Checks EncryptedFileLogger by logging through it and decrypting the resulting file with a test
 * key pair. The fixture supplies the log path, and open makes a logger that encrypts with the
 * shared public key. A block takes 128 bytes in the file and carries up to 117 bytes of text, so
 * file length and decrypted text can be checked against each other. The last two tests cover how
 * the public key is parsed and chosen, without a logger.
 */
#include "CapturingLogger.h"
#include "Log/EncryptedFileLogger.h"
#include "Log/LogPublicKey.h"
#include "Log/VlmLog.h"
#include "ScopedTempHome.h"
#include "TestRsaKeys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Binary mode keeps the cipher blocks byte for byte. A file that cannot be opened reads as an
// empty string.
std::string readAll(const juce::File& file)
{
    std::ifstream in(file.getFullPathName().toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const juce::File& file, const std::string& bytes)
{
    std::ofstream(file.getFullPathName().toStdString(), std::ios::binary) << bytes;
}

// One key pair for the whole suite: generating keys is the slow part.
const TestRsaKeys& keys()
{
    static const TestRsaKeys pair;
    return pair;
}

class EncryptedFileLoggerTest : public ::testing::Test
{
protected:
    // Opening already writes to the file. With an empty welcome text the banner is at most 101
    // bytes, hence exactly one 128-byte block, which the size checks below rely on.
    std::unique_ptr<EncryptedFileLogger> open(juce::int64 maxInitialBytes = EncryptedFileLogger::kMaxInitialFileBytes,
                                              const juce::String& welcome = {})
    {
        return std::make_unique<EncryptedFileLogger>(logFile, welcome, maxInitialBytes, keys().publicKeyPem());
    }

    std::string decrypted(int* failures = nullptr) const { return keys().decryptBlocks(readAll(logFile), failures); }

    // Must stay declared before logFile, whose initialiser asks home for its path.
    ScopedTempHome home;
    juce::File logFile = juce::File(home.path().string()).getChildFile("logs").getChildFile("test_enc.log");
};

// Group 1 is the welcome line, which may be empty. Day and hour may have one digit or two, so the
// banner's length varies by up to two bytes.
const std::regex
    kBanner(R"(\r\n\*{58}\r\n(.*)\r\nLog started: \d{1,2} [A-Z][a-z]{2} \d{4} \d{1,2}:\d\d:\d\d[ap]m\r\n)");

} // namespace

TEST_F(EncryptedFileLoggerTest, OpeningCreatesTheFileAndWritesTheBannerAsOneRecord)
{
    auto logger = open(EncryptedFileLogger::kMaxInitialFileBytes, "Welcome to the rig");
    ASSERT_TRUE(logFile.existsAsFile());

    // Starts at -1, so a 0 afterwards must have been set by the decryption.
    int failures = -1;
    const std::string text = decrypted(&failures);
    EXPECT_EQ(failures, 0);
    // Adding 116 before dividing rounds up to whole pieces. The count is computed from the text
    // because this 18-character welcome makes the banner 117 to 119 bytes long: one block or two,
    // depending on the date and hour.
    EXPECT_EQ(logFile.getSize(), static_cast<juce::int64>(128 * ((text.size() + 116) / 117)));
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, kBanner)) << text;
    EXPECT_EQ(m[1].str(), "Welcome to the rig");
}

// A record length and the blocks it must take. The cases sit on both sides of each limit: 117
// bytes fit one block, 118 need a second, and an empty record still takes one.
struct RecordCase
{
    std::size_t bytes;
    juce::int64 blocks;
};

class RecordBlocks : public EncryptedFileLoggerTest, public ::testing::WithParamInterface<RecordCase>
{
};

TEST_P(RecordBlocks, ARecordIsCutInto117BytePiecesOf128ByteBlocks)
{
    auto logger = open();
    // Measured after opening, so that the banner's block is left out of the count.
    const juce::int64 bannerSize = logFile.getSize();
    const std::string record(GetParam().bytes, 'r');

    logger->logMessage(juce::String::fromUTF8(record.data(), static_cast<int>(record.size())));

    EXPECT_EQ(logFile.getSize() - bannerSize, GetParam().blocks * 128);
    const std::string text = decrypted();
    EXPECT_EQ(text.substr(text.size() - record.size()), record);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RecordBlocks,
                         ::testing::Values(RecordCase{0, 1}, RecordCase{1, 1}, RecordCase{117, 1}, RecordCase{118, 2},
                                           RecordCase{234, 2}, RecordCase{235, 3}),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param.bytes); });

// In the second record 115 letters precede a three-byte character, so the first 117-byte piece
// ends after two of its bytes.
TEST_F(EncryptedFileLoggerTest, TheFileReadsBackAsTheRecordsWritten)
{
    // Multi-byte characters across a piece boundary come back whole once the
    // pieces are joined.
    const juce::String records[] = {
        juce::String("first line\n"),
        juce::String::fromUTF8((std::string(115, 'a') + "\xE2\x82\xAC\xE2\x82\xAC tail\n").c_str()),
        juce::String::fromUTF8("Gr\xC3\xBC\xC3\x9F"
                               "e aus dem Amp\n"),
    };
    {
        // The inner scope destroys this logger before the second one opens the same file.
        auto logger = open();
        for (const auto& r : records)
            logger->logMessage(r);
    }
    // A second run appends after the first.
    {
        auto logger = open();
        logger->logMessage("second run\n");
    }

    int failures = -1;
    const std::string text = decrypted(&failures);
    EXPECT_EQ(failures, 0);
    std::string expected;
    for (const auto& r : records)
        expected += r.toStdString();
    const std::string banner = R"(\r\n\*{58}\r\n\r\nLog started: [^\r]+\r\n)";
    // The records are escaped before they join the pattern, so punctuation in them matches only
    // itself. A banner is expected before each run's records, since every opening writes one.
    EXPECT_TRUE(std::regex_match(
        text, std::regex(banner + std::regex_replace(expected, std::regex(R"([\\^$.|?*+()\[\]{}])"), R"(\$&)") + banner
                         + "second run\n")))
        << text;
}

TEST_F(EncryptedFileLoggerTest, OpeningALargeLogKeepsItsLast262144BytesThenAppendsTheBanner)
{
    logFile.create();
    // The bytes repeat with period 251, so a tail cut one byte or one block off would not compare
    // equal.
    std::string old(300000, '\0');
    for (std::size_t i = 0; i < old.size(); ++i)
        old[i] = static_cast<char>(i % 251);
    writeAll(logFile, old);

    auto logger = open();
    const std::string now = readAll(logFile);
    ASSERT_EQ(now.size(), 262144u + 128u);
    EXPECT_TRUE(now.compare(0, 262144, old, old.size() - 262144, 262144) == 0);
    // The old bytes are plain filler and not cipher blocks, so only what follows them is
    // decrypted.
    EXPECT_TRUE(std::regex_match(keys().decryptBlocks(now.substr(262144)), kBanner));
}

TEST_F(EncryptedFileLoggerTest, TrimmingOnOpenKeepsTheTailThatFits)
{
    struct TrimCase
    {
        const char* why;
        std::size_t oldBytes;
        juce::int64 maxInitialBytes;
        std::size_t keptBytes;
    };
    const TrimCase cases[] = {
        {"smaller than the limit: kept whole", 1000, 262144, 1000},
        {"exactly the limit: kept whole", 2560, 2560, 2560},
        {"a limit of 0 deletes the old log", 5000, 0, 0},
        {"a negative limit leaves the file alone", 5000, -1, 5000},
    };
    for (const TrimCase& c : cases)
    {
        SCOPED_TRACE(c.why);
        logFile.create();
        writeAll(logFile, std::string(c.oldBytes, 'o'));
        auto logger = open(c.maxInitialBytes);
        // The 128 is the banner's block: a limit of 0 leaves a file of 128 bytes, a limit of -1
        // one of 5128.
        EXPECT_EQ(logFile.getSize(), static_cast<juce::int64>(c.keptBytes + 128));
        logFile.deleteFile();
    }
}

// The 2048-bit key is well formed but yields 256-byte blocks, so it must be refused like text that
// is no key. The file is still created, yet stays empty: not even the banner is written.
TEST_F(EncryptedFileLoggerTest, AKeyThatDoesNotYield128ByteBlocksWritesNothing)
{
    const TestRsaKeys bigKey(2048);
    for (const std::string& pem : {std::string("not a key"), std::string(), bigKey.publicKeyPem()})
    {
        logFile.deleteFile();
        EncryptedFileLogger logger(logFile, "w", EncryptedFileLogger::kMaxInitialFileBytes, pem);
        logger.logMessage("dropped");
        EXPECT_TRUE(logFile.existsAsFile());
        EXPECT_EQ(logFile.getSize(), 0) << pem;
    }
}

// Neither the banner nor the record can be stored here. The test asks only that both calls return
// and that the folder stays in place.
TEST_F(EncryptedFileLoggerTest, AnUnwritableFileLosesBlocksWithoutComplaint)
{
    logFile.createDirectory(); // the log path is taken by a folder
    EncryptedFileLogger logger(logFile, "w", -1, keys().publicKeyPem());
    logger.logMessage("lost");
    EXPECT_TRUE(logFile.isDirectory());
}

TEST_F(EncryptedFileLoggerTest, TheBlocksOfARecordStayTogetherWhenThreadsLogAtOnce)
{
    auto logger = open();
    constexpr int kThreads = 4, kRecords = 25;
    // Each record is 306 or 307 bytes and so spans three blocks. Blocks of two records mixed
    // together would produce a line that is not in the expected set.
    auto record = [](int t, int i) {
        return "T" + std::to_string(t) + "-" + std::to_string(i) + ":" + std::string(300, static_cast<char>('a' + t))
               + "\n";
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRecords; ++i)
                logger->logMessage(record(t, i));
        });
    for (auto& th : threads)
        th.join();

    std::string text = decrypted();
    std::smatch banner;
    ASSERT_TRUE(std::regex_search(text, banner, kBanner));
    // Cuts the banner off. The match refers to the old text, so it must not be used after this
    // assignment.
    text = banner.suffix();

    // Sets are compared because the order of records from different threads is not fixed.
    std::set<std::string> expected, seen;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kRecords; ++i)
            expected.insert(record(t, i));
    std::size_t at = 0;
    while (at < text.size())
    {
        const std::size_t end = text.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        seen.insert(text.substr(at, end + 1 - at));
        at = end + 1;
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(EncryptedFileLoggerTest, InstalledAsTheCurrentLoggerItReceivesTheProgramsLines)
{
    auto logger = open();
    juce::Logger::setCurrentLogger(logger.get());
    VLM_LOG(kVlmLogError, "device %d failed", 3);
    logger.reset(); // uninstalls itself

    EXPECT_EQ(juce::Logger::getCurrentLogger(), nullptr);
    const std::string text = decrypted();
    // Time, thread and line number vary, so the pattern fixes the type tag, file name, message and
    // end mark. A search is used because the banner stands in front.
    EXPECT_TRUE(std::regex_search(
        text,
        std::regex(
            R"(\r\n\[ERR\]\[[^\]]+\]\[EncryptedFileLoggerTest\.cpp:\d+\] \[\d+:\d+\]device 3 failed \[END\*\]\n$)")))
        << text;
}

TEST(LogPublicKey, TheBuiltInKeyIsA1024BitRsaPublicKey)
{
    EXPECT_EQ(std::string(vlm::pub_rsa).size(), 272u);
    const vlm::EvpKey key = vlm::createRSA(reinterpret_cast<const unsigned char*>(vlm::pub_rsa));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(EVP_PKEY_get_bits(key.get()), 1024);
    // A correct header line without a complete key must give null.
    EXPECT_EQ(vlm::createRSA(reinterpret_cast<const unsigned char*>("-----BEGIN PUBLIC KEY-----\nAAAA\n")), nullptr);
}

// Blank text counts as not set: two spaces and a newline still select the built-in key, as do a
// null settings pointer and an absent entry.
TEST(LogPublicKey, TheSettingReplacesTheBuiltInKeyOnlyWhenItHoldsText)
{
    EXPECT_EQ(vlm::logPublicKeyFrom(nullptr), vlm::pub_rsa);

    juce::PropertySet settings;
    EXPECT_EQ(vlm::logPublicKeyFrom(&settings), vlm::pub_rsa);
    settings.setValue(vlm::kLogPublicKeySetting, "  \n");
    EXPECT_EQ(vlm::logPublicKeyFrom(&settings), vlm::pub_rsa);
    settings.setValue(vlm::kLogPublicKeySetting, juce::String(keys().publicKeyPem()));
    EXPECT_EQ(vlm::logPublicKeyFrom(&settings), keys().publicKeyPem());
}
