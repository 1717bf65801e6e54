/*
 * Turns the page's "Login" command into a LoginSession and owns that session. The command's
 * parameters and the hooks set by the editor are gathered into a Setup, which the session takes
 * over. One session is held at a time: while it is unfinished a new command only raises its
 * window, and a finished one stays until the next login, endSession or destruction.
 */
#include "Facebook/FacebookNativeCommandHandler.h"

#include "Facebook/LoginSession.h"
#include "Log/ScopeLogger.h"
#include "NativeCommandHandler/CommandEditor.h"
#include "NativeCommandHandler/CommandParams.h"

FacebookNativeCommandHandler::FacebookNativeCommandHandler()
{
    functions.append({
        {"Login", [this](NativeContext& context) { login(context); }},
    });
}

// Defined here because the header only forward-declares LoginSession, and unique_ptr needs the
// full type to delete it.
FacebookNativeCommandHandler::~FacebookNativeCommandHandler() = default;

void FacebookNativeCommandHandler::endSession()
{
    session.reset();
}

std::string FacebookNativeCommandHandler::redirectAddress() const
{
    // A finished session still exists and still knows its address, so its state has to be checked
    // as well.
    return session != nullptr && !session->finished() ? session->redirectAddress() : std::string();
}

void FacebookNativeCommandHandler::login(NativeContext& context)
{
    const ScopeLogger scope(__FILE__, __LINE__, "FacebookNativeCommandHandler::login");
    const int deferredId = vlm::commands::intParam(*context.params, "deferredId");
    keepPromise(context.webview, deferredId);
    // The earlier request's promise is the one that will be settled.
    if (session != nullptr && !session->finished())
    {
        session->bringToFront();
        return;
    }

    LoginSession::Setup setup;
    setup.page = context.webview;
    setup.deferredId = deferredId;
    setup.clientId = vlm::commands::textParam(*context.params, "clientId");
    setup.scope = vlm::commands::textParam(*context.params, "scope");
    setup.waitLimit = waitLimit;
    setup.owner = editor != nullptr ? &editor->component() : nullptr;
    // Without an editor the page counts as visible, so the session is not cancelled for that
    // reason.
    setup.pageVisible = [owner = editor] { return owner == nullptr || owner->getIsEditorVisible(); };
    setup.openInBrowser = openInBrowser;
    if (!setup.openInBrowser)
        setup.openInBrowser = [owner = editor](const std::string& address) {
            return owner != nullptr
                   && owner->startProcess(juce::StringArray{"xdg-open", juce::String::fromUTF8(address.c_str())});
        };
    setup.dialog = makeWaitDialog ? makeWaitDialog() : LoginWaitDialog::desktop();
    // Ends the finished session first, joining its listener thread before a new one starts.
    session.reset();
    session = std::make_unique<LoginSession>(std::move(setup));
    // The result can be ignored: on failure start has already rejected the promise.
    session->start();
}
