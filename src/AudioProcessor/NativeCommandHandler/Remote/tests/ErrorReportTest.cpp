/*
 * Runs the ReportErrorDataToBackend command against a local https server and checks what is sent,
 * uploaded and deleted. A report is a POST with the user's mail address, header data and dump
 * names; the reply lists upload addresses, and a dump matched by one goes out in a PUT and is then
 * deleted. The command answers at once whether it started, and a started run ends in a notice with
 * the outcome. The fixture prepares the consent, key, dumps and authority file for a working
 * report, and the refusal tests spoil one of these or the service's reply.
 */
#include "RemoteFixture.h"

#include "Helper/MivoAmp2Helper.h"
#include "LocalHttpsServer.h"
#include "UserSettingsDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

// A run folder of dumps, the user's consent and key in the settings
// document, and the report service on a local https server.
struct RemoteErrorReport : RemoteFixture
{
    void SetUp() override
    {
        // The base runs first because the lines below reach into handler() and the helper's
        // document path.
        RemoteFixture::SetUp();
        run = fs::path(MivoAmp2HelperInstance().docPath()) / "RemotePresetDump" / "run";
        fs::create_directories(run);
        write(run / "header.json", R"({"hw_sn": "KV47", "firmware": "1.2.0.0"})");
        write(run / "type0_model1.json", "dump one");
        write(run / "type1_model4.json", "dump two");
        authority.writePem(caFile);
        stranger.writePem(strangerFile);
        handler().errorReport.caFile = caFile.string();
        handler().errorReport.serviceHost = server.url("").substr(8);
        agree(true, "0123456789ABCDEF0123456789ABCDEF");
    }
    void TearDown() override
    {
        // The base is torn down before the files are deleted, so the dumps and authority files are
        // still there while it shuts down.
        RemoteFixture::TearDown();
        fs::remove_all(run.parent_path());
        fs::remove(caFile);
        fs::remove(strangerFile);
    }
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // Binary mode keeps the text byte for byte.
    static void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    void agree(const Json::Value& consent, const Json::Value& key)
    {
        settings.set("errorReportConsent", consent);
        settings.set("errorReportApiKey", key);
    }
    // The service's answer to the report: these upload addresses.
    void serviceAsksFor(const std::vector<std::string>& addresses, int status = 200)
    {
        Json::Value reply(Json::objectValue);
        reply["url"] = Json::Value(Json::arrayValue);
        for (const std::string& address : addresses)
            reply["url"].append(address);
        server.answer("/api/crash/amp2", {status, reply.toStyledString()});
    }
    // Runs the command to its notice: the immediate answer and the outcome.
    std::pair<Json::Value, std::vector<std::string>> report()
    {
        Json::Value params(Json::objectValue);
        params["user_email"] = "player@example.org";
        const Json::Value answer = remote("ReportErrorDataToBackend", params);
        // A refused command is not waited for, since it gives no notice and the wait could last
        // the full 60 seconds.
        if (answer["isSuccess"] == true)
            page->waitForScripts("Remote.ReportErrorDataResult", 1, std::chrono::seconds(60));
        return {answer, scriptsAfterWorkers()};
    }
    std::vector<std::string> puts()
    {
        std::vector<std::string> found;
        for (const std::string& request : server.requestsReceived())
            if (request.rfind("PUT ", 0) == 0)
                found.push_back(request);
        return found;
    }
    Json::Value postedReport()
    {
        for (const std::string& request : server.requestsReceived())
            if (request.rfind("POST ", 0) == 0)
            {
                Json::Value body;
                // The body starts four characters after the start of the blank line that ends the
                // headers. Without a POST the method returns a null value, so the field checks
                // fail instead of crashing.
                Json::Reader().parse(request.substr(request.find("\r\n\r\n") + 4), body);
                return body;
            }
        return {};
    }

    fs::path run;
    UserSettingsDocument settings;
    fs::path caFile = programTempHome() / "report-ca.pem";
    fs::path strangerFile = programTempHome() / "report-stranger.pem";
    // The authority must stay declared before the server, which is built from it; members are
    // initialised in declaration order.
    local_https::Authority authority{"Report test authority"};
    local_https::Authority stranger{"Another authority"};
    local_https::Server server{authority};
};

const std::string kSuccess = R"(Native.onNativeNotify("Remote.ReportErrorDataResult",{"isSuccess":true}))";
const std::string kFailure = R"(Native.onNativeNotify("Remote.ReportErrorDataResult",{"isSuccess":false}))";

TEST_F(RemoteErrorReport, OnlyTheMatchingAddressIsUploadedAndDeleted)
{
    // The first address names a dump that does not exist and the second carries a query. One PUT
    // is expected, so the first is skipped without failing the report, and the query must not
    // spoil the match with type1_model4.json.
    serviceAsksFor({server.url("/up/type9_model9.json"), server.url("/up/type1_model4.json?sig=1")});
    server.answer("/up/type1_model4.json?sig=1", {200, ""});
    const auto [answer, scripts] = report();
    EXPECT_EQ(answer["isSuccess"], true);
    EXPECT_EQ(scripts, std::vector<std::string>{kSuccess});
    EXPECT_FALSE(fs::exists(run / "type1_model4.json"));
    EXPECT_TRUE(fs::exists(run / "type0_model1.json"));
    const auto uploads = puts();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].find("dump two"), std::string::npos);

    const Json::Value sent = postedReport();
    EXPECT_EQ(sent["email"], "player@example.org");
    EXPECT_EQ(sent["hw_sn"], "KV47");
    EXPECT_EQ(sent["firmware"], "1.2.0.0");
    const std::string files = sent["files"].asString();
    // One comma means two names in the list, the two dumps. header.json supplies hw_sn and
    // firmware but is not listed itself.
    EXPECT_EQ(std::count(files.begin(), files.end(), ','), 1) << files;
    EXPECT_NE(files.find("_type0_model1.json"), std::string::npos);
    EXPECT_NE(files.find("_type1_model4.json"), std::string::npos);
    EXPECT_EQ(files.find("header.json"), std::string::npos);
    for (const std::string& request : server.requestsReceived())
    {
        if (request.rfind("POST ", 0) == 0)
        {
            // The header is matched as raw bytes: no space after the colon, and the line ends
            // right after the key.
            EXPECT_NE(request.find("apikey:0123456789ABCDEF0123456789ABCDEF\r\n"), std::string::npos);
        }
    }
}

TEST_F(RemoteErrorReport, AddressesThatNameNoListedFileReadAndDeleteNothing)
{
    write(run.parent_path() / "x.json", "outside");
    std::string otherHost = server.url("/up/type0_model1.json");
    // "localhost" reaches the same machine, but its text differs from the configured serviceHost.
    // The path names a real dump, so the host is the one reason to refuse it.
    otherHost.replace(otherHost.find("127.0.0.1"), 9, "localhost");
    serviceAsksFor({
        server.url("/up/type/../x.json"),    // climbs out of the run folder
        server.url("/up/typeX_other.json"),  // not in the report
        server.url("/up/nothing-here"),      // names no file at all
        otherHost,                           // another host than the service's
    });
    // These paths would accept an upload, so an empty list of PUTs shows that the client held
    // back, not that the server refused.
    for (const char* path : {"/up/type/../x.json", "/up/typeX_other.json", "/up/nothing-here"})
        server.answer(path, {200, ""});
    const auto [answer, scripts] = report();
    EXPECT_EQ(answer["isSuccess"], true);
    EXPECT_EQ(scripts, std::vector<std::string>{kFailure});
    EXPECT_TRUE(puts().empty());
    EXPECT_TRUE(fs::exists(run.parent_path() / "x.json"));
    EXPECT_TRUE(fs::exists(run / "type0_model1.json"));
    EXPECT_TRUE(log.has("no typex_modelx.json in url !"));
}

TEST_F(RemoteErrorReport, AnyStatusButOkIsAFailure)
{
    // 201 also belongs to the success range, yet the reply's addresses must be ignored: the dump
    // stays and the notice is false.
    serviceAsksFor({server.url("/up/type0_model1.json")}, 201);
    server.answer("/up/type0_model1.json", {200, ""});
    const auto [answer, scripts] = report();
    EXPECT_EQ(scripts, std::vector<std::string>{kFailure});
    EXPECT_TRUE(puts().empty());
    EXPECT_TRUE(fs::exists(run / "type0_model1.json"));
}

TEST_F(RemoteErrorReport, AServiceWithAForeignCertificateGetsNothing)
{
    // The server's certificate is signed by the other authority, so the handshake fails before a
    // request is written. Even the POST with the mail address and key must not arrive.
    handler().errorReport.caFile = strangerFile.string();
    serviceAsksFor({server.url("/up/type0_model1.json")});
    const auto [answer, scripts] = report();
    EXPECT_EQ(scripts, std::vector<std::string>{kFailure});
    EXPECT_TRUE(server.requestsReceived().empty());
}

TEST_F(RemoteErrorReport, WithoutConsentKeyOrDumpsNothingIsSent)
{
    struct Case
    {
        Json::Value consent;
        Json::Value key;
    };
    // Each pair breaks one condition. The first three have a good key but a consent of false, null
    // or a text, so "yes" does not count as true; the last two have consent but an empty or null
    // key.
    const std::vector<Case> cases = {
        {false, "0123456789ABCDEF0123456789ABCDEF"},
        {Json::Value(), "0123456789ABCDEF0123456789ABCDEF"},
        {"yes", "0123456789ABCDEF0123456789ABCDEF"},
        {true, ""},
        {true, Json::Value()},
    };
    for (const Case& c : cases)
    {
        agree(c.consent, c.key);
        EXPECT_EQ(report().first["isSuccess"], false);
    }
    // Consent and key are made good again, so the missing dumps are the one reason left to refuse.
    // header.json is still in the folder and does not count as a dump.
    agree(true, "0123456789ABCDEF0123456789ABCDEF");
    fs::remove(run / "type0_model1.json");
    fs::remove(run / "type1_model4.json");
    EXPECT_EQ(report().first["isSuccess"], false);
    EXPECT_TRUE(log.has("There is no dump file !"));
    EXPECT_TRUE(server.requestsReceived().empty());
}

TEST_F(RemoteErrorReport, ASettingsDocumentThatIsNoObjectSendsNothing)
{
    // An array holding the right values, a plain string that equals a setting's name, and text cut
    // off after its first brace: none gives an object to look settings up in.
    for (const char* text : {"[true, \"0123456789ABCDEF0123456789ABCDEF\"]", "\"errorReportConsent\"", "{"})
    {
        settings.replaceWith(text);
        EXPECT_EQ(report().first["isSuccess"], false) << text;
    }
    EXPECT_TRUE(server.requestsReceived().empty());
}
} // namespace
