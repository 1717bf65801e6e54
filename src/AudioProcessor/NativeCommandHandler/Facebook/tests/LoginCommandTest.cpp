/*
 * Drives the "Facebook.Login" command from the page's call to the answer of its promise, with a
 * real loopback connection playing the browser. The fixture swaps the waiting window for a fake
 * whose record the test can read and press. Each test calls login(), takes the redirect's port,
 * path and state from the address the command opened, and then ends the wait by a redirect, a
 * cancel, a hidden or closed editor, a timeout or a browser that fails. The outcome is read from
 * the script sent to the page.
 */
#include "EditorFixture.h"
#include "ProgramTempHome.h"

#include "Facebook/FacebookNativeCommandHandler.h"
#include "Facebook/OAuthLogin.h"
#include "NativeCommandHandler/PageScript.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace
{
// A waiting window the test can press.
struct FakeWaitDialog : LoginWaitDialog
{
    // Shared with the test, because the handler owns the window and may destroy it while the test
    // still reads the counts or calls `cancel`.
    struct Record
    {
        int shown = 0;
        int fronted = 0;
        bool open = false;
        std::function<void()> cancel;
    };
    explicit FakeWaitDialog(std::shared_ptr<Record> r) : record(std::move(r)) {}
    // Destruction is what counts as closing: `open` turns false only here.
    ~FakeWaitDialog() override { record->open = false; }
    void show(juce::Component*, std::function<void()> cancelled) override
    {
        ++record->shown;
        record->open = true;
        record->cancel = std::move(cancelled);
    }
    void bringToFront() override { ++record->fronted; }
    std::shared_ptr<Record> record;
};

// What a browser does with the redirect: one GET, the whole answer back.
std::string browserGet(int port, const std::string& target)
{
    // Returns "" when nobody listens on the port. Otherwise it reads until the listener closes the
    // connection, so an answer longer than the buffer is still complete.
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(client, reinterpret_cast<sockaddr*>(&peer), sizeof(peer)) == 0)
    {
        const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        ::send(client, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[1024];
        for (ssize_t n; (n = ::recv(client, buffer, sizeof(buffer), 0)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(client);
    return answer;
}

struct LoginCommand : EditorFixture
{
    void SetUp() override
    {
        EditorFixture::SetUp();
        handler = static_cast<FacebookNativeCommandHandler*>(editor->router().handler("Facebook"));
        ASSERT_NE(handler, nullptr);
        // Must be in place before the first login(), as the handler makes its window through this
        // function. Each window gets the same record, so `shown` adds up over several logins.
        handler->makeWaitDialog = [this] { return std::make_unique<FakeWaitDialog>(dialog); };
    }
    void login(int id, const std::string& clientId = "1234", const std::string& scope = "email")
    {
        Json::Value params(Json::objectValue);
        params["deferredId"] = id;
        params["clientId"] = clientId;
        params["scope"] = scope;
        // The call itself returns null. The outcome comes later, as a script that names
        // `deferredId`.
        EXPECT_TRUE(call("Facebook.Login", params).isNull());
    }
    std::string openedAddress() const
    {
        return started.empty() ? std::string() : started.back()[1].toStdString();
    }
    std::map<std::string, std::string> openedQuery() const { return vlm::oauth::queryOf(openedAddress()); }
    int port() const
    {
        const std::string redirect = openedQuery().at("redirect_uri");
        return std::stoi(redirect.substr(std::string("http://127.0.0.1:").size()));
    }
    std::string redirectPath() const
    {
        const std::string redirect = openedQuery().at("redirect_uri");
        return redirect.substr(redirect.find('/', std::string("http://").size()));
    }
    // The promise's answer: {"action", "value"}, null when none came.
    Json::Value answerOf(int id)
    {
        const std::string head = "Native.promiseAction(" + std::to_string(id) + ",";
        const std::vector<std::string> scripts = page->waitForScripts(head, 1);
        // Exactly one answer is accepted: a promise answered twice gives null here, just like one
        // never answered.
        if (scripts.size() != 1)
            return Json::Value();
        const std::string& script = scripts.front();
        // Takes apart text like Native.promiseAction(7,"resolve",{...}). The head is 23 characters
        // long, so the action starts at 24, behind its quote, and ends at 31. The JSON starts at
        // 33, past the quote and the comma, and runs up to the closing bracket.
        const std::size_t actionStart = head.size() + 1;
        const std::size_t actionEnd = script.find('"', actionStart);
        Json::Value answer(Json::objectValue);
        answer["action"] = script.substr(actionStart, actionEnd - actionStart);
        Json::Reader().parse(script.substr(actionEnd + 2, script.size() - actionEnd - 3), answer["value"]);
        return answer;
    }

    FacebookNativeCommandHandler* handler = nullptr;
    std::shared_ptr<FakeWaitDialog::Record> dialog = std::make_shared<FakeWaitDialog::Record>();
};

TEST_F(LoginCommand, TheBrowserOpensTheDialogWithEscapedValuesStateAndChallenge)
{
    login(7, "a&b", "email,public_profile");
    EXPECT_EQ(page->allScripts().front(), vlm::page::keepPromise(7));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started.back()[0], "xdg-open");
    const std::string address = openedAddress();
    // rfind() from position 0 tests for a prefix. The port is picked by the system, so the
    // comparison stops just before it.
    EXPECT_EQ(address.rfind("https://www.facebook.com/dialog/oauth?scope=email%2Cpublic_profile&client_id=a%26b&"
                            "redirect_uri=http%3A%2F%2F127.0.0.1%3A",
                            0),
              0u)
        << address;
    const auto query = openedQuery();
    // The state is made of 24 random bytes, which are 32 characters in base64url.
    EXPECT_GE(query.at("state").size(), 32u);
    EXPECT_EQ(query.at("code_challenge_method"), "S256");
    EXPECT_EQ(dialog->shown, 1);
}

TEST_F(LoginCommand, OurStateAndACodeResolveAndNothingSecretIsLogged)
{
    login(7);
    const auto query = openedQuery();
    const std::string target = redirectPath() + "?code=abc&state=" + query.at("state");
    const std::string browser = browserGet(port(), target);
    EXPECT_NE(browser.find("200 OK"), std::string::npos);
    EXPECT_NE(browser.find("signed in"), std::string::npos);

    const Json::Value answer = answerOf(7);
    EXPECT_EQ(answer["action"], "resolve");
    EXPECT_EQ(answer["value"]["code"], "abc");
    EXPECT_EQ(answer["value"]["url"], "http://127.0.0.1:" + std::to_string(port()) + target);
    // The verifier answers the challenge the dialog was given.
    EXPECT_EQ(vlm::oauth::challengeOf(answer["value"]["code_verifier"].asString()), query.at("code_challenge"));
    EXPECT_FALSE(dialog->open);
    // One-shot: a replay finds nobody listening.
    EXPECT_EQ(browserGet(port(), target), "");
    // The code, the redirect address and the verifier must all stay out of the log.
    EXPECT_FALSE(log.has("abc"));
    EXPECT_FALSE(log.has("127.0.0.1"));
    EXPECT_FALSE(log.has(answer["value"]["code_verifier"].asString()));
}

TEST_F(LoginCommand, AForeignStateOrAnErrorRedirectRejectsWithTheUrl)
{
    // The first query has a code but a forged state. The second gets the true state appended
    // below, so its rejection comes from the error and the absent code.
    for (const std::string& query : {std::string("?code=abc&state=forged"),
                                     std::string("?error=access_denied&error_code=200&state=")})
    {
        SCOPED_TRACE(query);
        // Both rounds use promise 3 and answerOf() wants a single script, so the scripts of the
        // round before are taken away first.
        page->takeScripts();
        login(3);
        std::string target = redirectPath() + query;
        if (target.back() == '=')
            target += openedQuery().at("state");
        // Another path is not the redirect: the listener stays.
        EXPECT_NE(browserGet(port(), "/favicon.ico").find("404"), std::string::npos);
        browserGet(port(), target);
        const Json::Value answer = answerOf(3);
        EXPECT_EQ(answer["action"], "reject");
        Json::Value expected(Json::objectValue);
        expected["url"] = "http://127.0.0.1:" + std::to_string(port()) + target;
        EXPECT_EQ(answer["value"], expected);
    }
}

TEST_F(LoginCommand, CancellingHidingOrWaitingTooLongRejectsAsTheCloseButton)
{
    // All three ways to give up share this value, whereas a rejected redirect carries its url.
    Json::Value closed(Json::objectValue);
    closed["errorType"] = "pressCloseButton";

    login(1);
    dialog->cancel();
    EXPECT_EQ(answerOf(1)["value"], closed);

    login(2);
    editor->setIsEditorVisible(false);
    EXPECT_EQ(answerOf(2)["value"], closed);
    // The editor is shown again so that the next login can end by its time limit and not by being
    // hidden.
    editor->setIsEditorVisible(true);

    handler->waitLimit = std::chrono::milliseconds(1);
    login(3);
    EXPECT_EQ(answerOf(3)["value"], closed);
    EXPECT_EQ(answerOf(3)["action"], "reject");
}

TEST_F(LoginCommand, ASecondLoginWhileWaitingOnlyBringsTheWindowForward)
{
    login(1);
    login(2);
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(dialog->shown, 1);
    EXPECT_EQ(dialog->fronted, 1);
    // The second promise is kept like the first, but no answer to it follows: cancelling answers
    // login 1 alone, which the bounded wait of 300 ms below checks.
    EXPECT_EQ(page->waitForScripts(vlm::page::keepPromise(2), 1).size(), 1u);

    dialog->cancel();
    EXPECT_EQ(answerOf(1)["action"], "reject");
    EXPECT_TRUE(page->waitForScripts("Native.promiseAction(2,", 1, std::chrono::milliseconds(300)).empty());
}

TEST_F(LoginCommand, ClosingTheEditorWhileWaitingEndsTheListener)
{
    login(5);
    const int listening = port();
    editor.reset();
    // An empty answer means the connection failed. A listener still alive would have sent
    // something even for a foreign path, namely its 404.
    EXPECT_EQ(browserGet(listening, "/signed-in?code=late"), "");
    EXPECT_FALSE(dialog->open);
}

TEST_F(LoginCommand, ABrowserThatCannotStartEndsTheWait)
{
    // With no browser there is no redirect to wait for, so the promise is rejected at once and the
    // window is not shown.
    handler->openInBrowser = [](const std::string&) { return false; };
    login(4);
    EXPECT_EQ(answerOf(4)["value"]["errorType"], "pressCloseButton");
    EXPECT_EQ(dialog->shown, 0);
}
} // namespace
