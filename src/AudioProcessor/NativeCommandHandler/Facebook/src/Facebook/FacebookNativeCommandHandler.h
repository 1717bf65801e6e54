#pragma once

#include "Facebook/LoginWaitDialog.h"
#include "NativeCommandHandler/NativeCommandHandler.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>
#include <memory>

class ICommandEditor;
class LoginSession;

// The "Facebook" command "Login": signs the player in with the social
// network in the system browser. The page's promise ("deferredId") is kept
// at once and settled once: "resolve" {"url", "code", "code_verifier"} when
// the redirect brings a code with our "state", "reject" {"url"} for an error
// or a foreign redirect, "reject" {"errorType": "pressCloseButton"} when the
// player cancels the waiting window, the editor is hidden or the wait ends.
// A second "Login" while one waits brings its window forward. See
// docs/COMMANDS.md.
//
// Threads: the command, the window and the answers run on the message
// thread; the loopback listener has a thread of its own, which the session
// ends before it goes.
class FacebookNativeCommandHandler : public NativeCommandHandler
{
public:
    FacebookNativeCommandHandler();
    ~FacebookNativeCommandHandler() override;

    // Set by the editor right after construction.
    ICommandEditor* editor = nullptr;
    // Opens the sign-in address; empty: the editor's startProcess with
    // "xdg-open" and the address.
    std::function<bool(const std::string& address)> openInBrowser;
    // Makes the waiting window; empty: LoginWaitDialog::desktop().
    std::function<std::unique_ptr<LoginWaitDialog>()> makeWaitDialog;
    // How long a sign-in may take.
    std::chrono::milliseconds waitLimit = std::chrono::minutes(5);

    // Ends a waiting sign-in without an answer (its listener's thread, its
    // window); the editor calls it before its page goes.
    void endSession();

    // The loopback address the running sign-in waits on; "" when none.
    std::string redirectAddress() const;

private:
    void login(NativeContext& context);

    std::unique_ptr<LoginSession> session;
};
