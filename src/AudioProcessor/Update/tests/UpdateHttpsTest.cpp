// The update check and download over real https against a local server
// with a throwaway certificate authority.
#include "LocalHttpsServer.h"
#include "MessagePump.h"
#include "RecordingWebview.h"
#include "ScopedTempHome.h"
#include "Update/HttpFetcher.h"
#include "Update/UpdateService.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <openssl/evp.h>

#include <sys/stat.h>

namespace update_https_test
{
namespace fs = std::filesystem;

// Gives lower-case hex, two digits a byte, so 64 characters for the 32 bytes of a SHA-256 digest.
std::string sha256Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    // Room for two digits and the terminating zero.
    char pair[3];
    for (unsigned int i = 0; i < length; ++i)
    {
        // The padding matters: byte 10 must become "0a", since a lone "a" would shorten the text
        // and spoil the comparison.
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

// Built anew for each test: a temporary home, a server with a certificate from `authority`, and a
// page that records scripts. Members are initialised in the order declared, so `home` must come
// before the paths made from it and `authority` before `server`. A service made here refers back
// to the fixture and must be destroyed before it, as the local ones in the tests are.
struct UpdateHttpsTest : ::testing::Test
{
    UpdateHttpsTest()
    {
        // Both files must exist before a fetcher is pointed at them. No server uses `stranger`;
        // its file only serves as the wrong authority to trust.
        authority.writePem(caFile);
        stranger.writePem(strangerFile);
    }

    // Limits only a fault reaches against the local server.
    static vlm::update::CurlHttpFetcher::Limits testLimits()
    {
        // Fields not set below keep their defaults, `stallSeconds` among them.
        vlm::update::CurlHttpFetcher::Limits limits;
        limits.connectSeconds = 20;
        limits.documentSeconds = 30;
        limits.downloadSeconds = 60;
        return limits;
    }
    std::shared_ptr<vlm::update::IHttpFetcher> fetcherTrusting(const fs::path& file)
    {
        return std::make_shared<vlm::update::CurlHttpFetcher>(testLimits(), file.string());
    }
    // The running version is fixed at 2.0.0, so the version a test publishes decides whether there
    // is an update. `trusted` picks the authority file, which lets a test choose the wrong one.
    std::unique_ptr<vlm::update::UpdateService> service(const std::string& documentPath, const fs::path& trusted)
    {
        return std::make_unique<vlm::update::UpdateService>(fetcherTrusting(trusted),
                                                            vlm::update::UpdateSource{server.url(documentPath), "2.0.0"},
                                                            juce::File(downloads.string()), [this] { return &page; });
    }
    // The returned bool tells whether the service took the command; how it went is in the result's
    // `rc`, which may be false for a command that was taken.
    Json::Value run(vlm::update::UpdateService& updates, const std::string& command, const Json::Value& params = {})
    {
        Json::Value result;
        EXPECT_TRUE(updates.run(command, params, result));
        return result;
    }
    // Polls for up to 2000 rounds of 10 ms, about 20 seconds, and returns the last progress seen,
    // finished or not. Call it only after a download was started: before that `rc` is false too,
    // and the loop would end at once.
    Json::Value waitForDownload(vlm::update::UpdateService& updates)
    {
        Json::Value progress;
        for (int i = 0; i < 2000; ++i)
        {
            progress = run(updates, "Update.getProgress");
            if (!progress["rc"].asBool())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return progress;
    }
    // An empty `sha256` leaves the member out of the document altogether. A test that needs a slow
    // installer calls `server.answer` for the same path again afterwards.
    void publish(const std::string& version, const std::string& installerPath, const std::string& installer,
                 const std::string& sha256)
    {
        Json::Value document;
        document["version"] = version;
        document["url"] = server.url(installerPath);
        if (!sha256.empty())
            document["sha256"] = sha256;
        server.answer("/latest", {200, document.toStyledString()});
        server.answer(installerPath, {200, installer});
    }

    ScopedTempHome home;
    fs::path caFile = home.path() / "ca.pem";
    fs::path strangerFile = home.path() / "stranger.pem";
    fs::path downloads = home.path() / "Documents";
    local_https::Authority authority{"Update test authority"};
    local_https::Authority stranger{"Another authority"};
    local_https::Server server{authority};
    RecordingWebview page;
};

TEST_F(UpdateHttpsTest, TheCheckReadsTheDocumentOverVerifiedHttps)
{
    publish("2.0.1", "/dl/MIVO-2.0.1.deb", "installer", "");
    auto updates = service("/latest", caFile);
    const Json::Value result = run(*updates, "Update.Check");
    EXPECT_EQ(result["rc"], true) << result.toStyledString();
    EXPECT_EQ(result["version"], "2.0.1");
    EXPECT_EQ(result["update_available"], true);
}

TEST_F(UpdateHttpsTest, AnErrorStatusOrAForeignCertificateFails)
{
    // The document offers a much newer version, so a wrongly accepted certificate would show up as
    // a successful check.
    server.answer("/latest", {200, R"({"version": "9.0.0", "url": ""})"});
    struct Case
    {
        const char* path;
        fs::path trusted;
    };
    // Each row has a single fault: the first trusts the right authority but asks for an unknown
    // path, the second asks for a good path but trusts the wrong authority.
    const Case cases[] = {
        {"/missing", caFile},      // 404
        {"/latest", strangerFile}, // the server's certificate is from another authority
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        auto updates = service(c.path, c.trusted);
        const Json::Value result = run(*updates, "Update.Check");
        EXPECT_EQ(result["rc"], false);
        EXPECT_NE(result["error"].asString(), "");
        EXPECT_FALSE(result.isMember("update_available"));
    }
}

TEST_F(UpdateHttpsTest, APlainHttpAddressIsNeverFetched)
{
    vlm::update::CurlHttpFetcher fetcher({}, caFile.string());
    std::string body;
    std::string error;
    const int before = server.requestCount();
    EXPECT_FALSE(fetcher.get("http://127.0.0.1:9/latest", body, error));
    // The exact text tells a refusal by address from a connection that was tried and failed.
    EXPECT_EQ(error, "only https addresses are fetched");
    EXPECT_EQ(server.requestCount(), before);
}

TEST_F(UpdateHttpsTest, WithAPromiseTheCheckAnswersAtOnceAndResolvesLater)
{
    publish("2.1", "/dl/MIVO-2.1.deb", "installer", "");
    auto updates = service("/latest", caFile);
    Json::Value params;
    // The quote in the id would end a single-quoted script string early; the id must arrive whole,
    // in double quotes.
    params["promiseId"] = "p'7";
    // The whole value is compared, so the immediate answer may hold `rc` and nothing else; the
    // findings come only with the script.
    EXPECT_EQ(run(*updates, "Update.Check", params), [] {
        Json::Value started;
        started["rc"] = true;
        return started;
    }());
    const auto scripts = page.waitForScripts("Native.resolve(", 1);
    // Stops the test here if no script came, as the lines below index the first one.
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_NE(scripts[0].find("\"p'7\""), std::string::npos) << scripts[0];
    EXPECT_NE(scripts[0].find("\"update_available\":true"), std::string::npos) << scripts[0];
}

TEST_F(UpdateHttpsTest, AFinishedDownloadIsSavedAndNeverMadeExecutable)
{
    // A TLS record carries at most 16384 bytes, so this body needs at least 13 of them and cannot
    // arrive in one piece.
    const std::string installer(200000, 'x');
    publish("2.1.0", "/dl/MIVO_AMP_2-2.1.0.deb", installer, sha256Hex(installer));
    auto updates = service("/latest", caFile);
    EXPECT_EQ(run(*updates, "Update.getProgress")["rc"], false);
    // No check ran before this: the download reads the document itself.
    EXPECT_EQ(run(*updates, "Update.Download")["rc"], true);
    const Json::Value done = waitForDownload(*updates);
    EXPECT_EQ(done["allok"], true) << done.toStyledString();
    EXPECT_EQ(done["move_ok"], true);
    const fs::path saved = downloads / "MIVO_AMP_2-2.1.0.deb";
    EXPECT_EQ(done["dst"], saved.string());
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(fs::file_size(saved), installer.size());
    const auto permissions = fs::status(saved).permissions();
    // Only the three execute bits are masked out and compared, so the read and write bits may be
    // whatever the system's defaults give.
    EXPECT_EQ(permissions & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec), fs::perms::none);
}

TEST_F(UpdateHttpsTest, AFileNotMatchingItsChecksumIsDiscarded)
{
    // Both texts are eight bytes long, so only the checksum can tell them apart, not the size.
    publish("2.1.0", "/dl/MIVO_AMP_2-2.1.0.deb", "tampered", sha256Hex("original"));
    auto updates = service("/latest", caFile);
    run(*updates, "Update.Download");
    const Json::Value done = waitForDownload(*updates);
    EXPECT_EQ(done["allok"], false);
    EXPECT_NE(done["error"].asString().find("checksum"), std::string::npos);
    EXPECT_FALSE(fs::exists(downloads / "MIVO_AMP_2-2.1.0.deb"));
    // No partial file stays behind either.
    if (fs::exists(downloads))
    {
        // Asked only for an existing folder, since `is_empty` throws for a missing one.
        EXPECT_TRUE(fs::is_empty(downloads));
    }
}

TEST_F(UpdateHttpsTest, ASecondDownloadWhileOneRunsIsRefused)
{
    publish("2.1.0", "/dl/slow.deb", "bytes", "");
    // The installer is sent once the test lets it go: the first download
    // runs for as long as the test looks, however slow the machine.
    const auto sent = std::make_shared<std::atomic<bool>>(false);
    // Replaces the answer `publish` set. The third field is a delay, unused here; the fourth is
    // the flag that holds the answer back, shared by test and server.
    server.answer("/dl/slow.deb", {200, "bytes", {}, sent});
    auto updates = service("/latest", caFile);
    EXPECT_EQ(run(*updates, "Update.Download")["rc"], true);
    EXPECT_EQ(run(*updates, "Update.Download")["rc"], false);
    // The refused start must leave the first download running.
    EXPECT_EQ(run(*updates, "Update.getProgress")["rc"], true);
    // Has to come before the wait, which would otherwise use up its rounds on a held-back answer.
    // The flag stays set, so the later download is not held up.
    sent->store(true);
    EXPECT_EQ(waitForDownload(*updates)["allok"], true);
    // Once it finished, a new one may start.
    EXPECT_EQ(run(*updates, "Update.Download")["rc"], true);
    EXPECT_EQ(waitForDownload(*updates)["allok"], true);
}

TEST_F(UpdateHttpsTest, ClosingDuringADownloadEndsItWithoutWaitingForTheTransfer)
{
    publish("2.1.0", "/dl/stalled.deb", "bytes", "");
    // Longer than the transfer limit, as is the limit for a stalled transfer.
    server.answer("/dl/stalled.deb", {200, "bytes", std::chrono::seconds(120)});
    // Otherwise the stall limit could end the transfer early, and the test would pass without the
    // closing having done it.
    ASSERT_GE(testLimits().stallSeconds, testLimits().downloadSeconds);
    auto updates = service("/latest", caFile);
    run(*updates, "Update.Download");
    // Closed once the transfer has started, not before.
    ASSERT_TRUE(pumpUntil([&] {
        const std::vector<std::string> requests = server.requestsReceived();
        return std::any_of(requests.begin(), requests.end(),
                           [](const std::string& r) { return r.find("/dl/stalled.deb") != std::string::npos; });
    }));
    // Taken once the request has reached the server, so only the closing is timed.
    const auto start = std::chrono::steady_clock::now();
    // Destroying the service is the closing under test.
    updates.reset();
    // curl reports progress about once a second; a closing that waited for
    // the transfer would end with its limit, twice the time allowed here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(testLimits().downloadSeconds / 2));
    EXPECT_FALSE(fs::exists(downloads / "stalled.deb"));
}

TEST_F(UpdateHttpsTest, NoDownloadWithoutANewerVersion)
{
    // The same version as the running one, which must not count as newer.
    publish("2.0.0", "/dl/same.deb", "bytes", "");
    auto updates = service("/latest", caFile);
    // The answer to the start is not looked at: whether there is a newer version is known only
    // once the document has been read, so the refusal is expected in the progress.
    run(*updates, "Update.Download");
    const Json::Value done = waitForDownload(*updates);
    EXPECT_EQ(done["allok"], false);
    EXPECT_EQ(done["error"], "no update is available");
    EXPECT_FALSE(fs::exists(downloads / "same.deb"));
}
} // namespace update_https_test
