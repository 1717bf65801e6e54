// The latest-version query and the version comparison, on a fake fetch.
#include "Update/UpdateCheck.h"
#include "Update/UpdateDownload.h"
#include "Update/VersionNumber.h"

#include <gtest/gtest.h>

namespace update_check_test
{
using vlm::update::VersionNumber;

// Answers every GET with one body (or one failure).
class FixedFetcher : public vlm::update::IHttpFetcher
{
public:
    // When a test clears this, `get` fails with a fixed error text and leaves the caller's output
    // as it was.
    bool ok = true;
    std::string body;
    // Written only by `get`, on failure too, so an unchanged value shows that nothing was fetched
    // since.
    std::string lastUrl;
    bool get(const std::string& url, std::string& out, std::string& error) override
    {
        lastUrl = url;
        if (!ok)
            error = "Couldn't connect to server";
        else
            out = body;
        return ok;
    }
    // Completes the interface; a call would fail without setting an error text.
    bool download(const std::string&, const std::string&, vlm::update::TransferProgress&, std::string&) override
    {
        return false;
    }
};

// As texts "10.0.0" sorts before "2.0.0"; as numbers 10 is greater than 2, so it must count as
// newer.
TEST(VersionNumber, ComparesNumbersNotTexts)
{
    struct Case
    {
        const char* latest;
        bool newer; // than 2.0.0
    };
    // Left-out fields count as zero: "2.0" equals 2.0.0 and is not newer, while "3" is. In
    // "1.99.99" the first field decides, however large the rest. Text without a version, or with a
    // suffix as in "2.0.0-beta", must not be offered as newer.
    const Case cases[] = {
        {"2.0.1", true}, {"2.1", true},    {"10.0.0", true}, {"3", true},
        {"2.0.0", false}, {"1.9.9", false}, {"", false},     {"2.0", false},
        {"garbage", false}, {"2.0.0-beta", false}, {"1.99.99", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.latest);
        EXPECT_EQ(VersionNumber::parse("2.0.0") < VersionNumber::parse(c.latest), c.newer);
    }
    // The outer parentheses keep the macro from splitting its arguments at the commas of the
    // array.
    EXPECT_EQ(VersionNumber::parse("2.1").fields, (std::array<long, 3>{2, 1, 0}));
}

TEST(UpdateCheck, ReportsTheDocumentAndWhetherItIsNewer)
{
    FixedFetcher fetcher;
    fetcher.body = R"({"version": "2.1", "url": "https://example.invalid/MIVO-2.1.deb", "sha256": "ab"})";
    // Found without its namespace through the fetcher, whose base class lives in `vlm::update`.
    const Json::Value result = checkForUpdate(fetcher, {"https://example.invalid/latest", "2.0.0"});
    EXPECT_EQ(fetcher.lastUrl, "https://example.invalid/latest");
    EXPECT_EQ(result["rc"], true);
    // A missing member would read as null, which is not equal to "", so this also proves that
    // success carries an error member.
    EXPECT_EQ(result["error"], "");
    EXPECT_EQ(result["version"], "2.1");
    EXPECT_EQ(result["url"], "https://example.invalid/MIVO-2.1.deb");
    EXPECT_EQ(result["update_available"], true);
}

TEST(UpdateCheck, FailuresAndOddDocuments)
{
    FixedFetcher fetcher;
    fetcher.ok = false;
    Json::Value result = checkForUpdate(fetcher, {"https://example.invalid/latest", "2.0.0"});
    EXPECT_EQ(result["rc"], false);
    EXPECT_EQ(result["error"], "Couldn't connect to server");
    // A failed check knows nothing about newer versions, so the member is absent rather than
    // false. `isMember` is asked because indexing a non-const value would add the member.
    EXPECT_FALSE(result.isMember("update_available"));

    EXPECT_EQ(result["configured"], true);

    // No address: nothing to check, told apart from a failed check.
    result = checkForUpdate(fetcher, {"", "2.0.0"});
    EXPECT_EQ(result["rc"], false);
    EXPECT_EQ(result["configured"], false);
    EXPECT_EQ(result["error"], "no update address is set");
    // The address still stems from the first check above.
    EXPECT_EQ(fetcher.lastUrl, "https://example.invalid/latest"); // nothing fetched

    fetcher.ok = true;
    // In turn: no JSON, JSON that is not an object, and an object whose members have the wrong
    // types. The fetch itself worked, so `rc` stays true and the texts fall back to empty. Were
    // the number 3 taken as a version, it would be newer than 2.0.0 and offered.
    for (const char* body : {"not json", "[1,2]", R"({"version": 3, "url": {}})"})
    {
        SCOPED_TRACE(body);
        fetcher.body = body;
        result = checkForUpdate(fetcher, {"https://example.invalid/latest", "2.0.0"});
        EXPECT_EQ(result["rc"], true);
        EXPECT_EQ(result["version"], "");
        EXPECT_EQ(result["url"], "");
        EXPECT_EQ(result["update_available"], false);
    }
}

TEST(InstallerFileName, PlainLastSegmentOrUpdateAndTheVersion)
{
    struct Case
    {
        const char* url;
        const char* name;
    };
    const Case cases[] = {
        {"https://h.invalid/dl/MIVO_AMP_2-2.1.0.deb", "MIVO_AMP_2-2.1.0.deb"},
        {"https://h.invalid/dl/setup.run?token=1#x", "setup.run"},
        {"https://h.invalid/dl/", "update-2.1"},
        {"https://h.invalid/dl/..", "update-2.1"},
        {"https://h.invalid/dl/.bashrc", "update-2.1"},
        {"https://h.invalid/dl/a%2F..%2Fb", "update-2.1"},
        {"https://h.invalid/dl/na me.deb", "update-2.1"},
        {"https://h.invalid", "update-2.1"},
        {"no-slash", "update-2.1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vlm::update::installerFileName(c.url, "2.1"), c.name) << c.url;
    // The version is checked as well: one with path parts is dropped, leaving the bare "update".
    EXPECT_EQ(vlm::update::installerFileName("https://h.invalid/", "../../x"), "update");
}
} // namespace update_check_test

#include "Update/UpdateMessage.h"

namespace update_message_test
{
TEST(UpdateMessage, SaysWhatTheCheckFound)
{
    Json::Value newer;
    newer["rc"] = true;
    newer["update_available"] = true;
    newer["version"] = "2.1";
    newer["url"] = "https://example.invalid/MIVO-2.1.deb";
    EXPECT_EQ(vlm::update::updateCheckMessage(newer, "2.0.0"),
              "Version 2.1 is available (this is 2.0.0). Download it from: https://example.invalid/MIVO-2.1.deb");
    // Version and address stay in place, so the flag alone must change the message.
    newer["update_available"] = false;
    EXPECT_EQ(vlm::update::updateCheckMessage(newer, "2.0.0"), "MIVO AMP 2 2.0.0 is up to date.");
    // `configured` is left out here: only an explicit false may read as not set up.
    Json::Value failed;
    failed["rc"] = false;
    failed["error"] = "Couldn't connect to server";
    EXPECT_EQ(vlm::update::updateCheckMessage(failed, "2.0.0"), "The update check failed: Couldn't connect to server");
    Json::Value notSetUp = failed;
    notSetUp["configured"] = false;
    notSetUp["error"] = "no update address is set";
    EXPECT_EQ(vlm::update::updateCheckMessage(notSetUp, "2.0.0"), "Updates are not set up in this build.");
    // A null value counts as a failed check with an empty reason, not as up to date.
    EXPECT_EQ(vlm::update::updateCheckMessage(Json::Value(), "2.0.0"), "The update check failed: ");
}
} // namespace update_message_test
