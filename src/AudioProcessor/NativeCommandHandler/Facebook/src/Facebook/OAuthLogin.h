#pragma once

#include <json/json.h>

#include <map>
#include <string>

// The authorisation-code sign-in with the social network through the
// system browser: the address of its sign-in dialog (escaped "client_id"
// and "scope", a random "state", a PKCE challenge, our loopback redirect)
// and the verdict on the redirect that comes back.
namespace vlm::oauth
{
inline const std::string kDialogAddress = "https://www.facebook.com/dialog/oauth";

// Percent-encoding of everything but the unreserved characters.
std::string urlEncode(const std::string& text);
std::string urlDecode(const std::string& text);
// The query's keys and decoded values ("" for none).
std::map<std::string, std::string> queryOf(const std::string& target);

// `bytes` random bytes from the system's generator, base64url without fill.
std::string randomToken(int bytes);
// The S256 challenge of a verifier: base64url(SHA-256(verifier)), no fill.
std::string challengeOf(const std::string& verifier);

struct Attempt
{
    std::string state;
    std::string verifier;
};
Attempt newAttempt();

std::string dialogAddress(const std::string& clientId, const std::string& scope, const std::string& redirect,
                          const Attempt& attempt);

// What a redirect means for the page's promise.
struct Verdict
{
    bool resolved = false;
    // "resolve": {"url", "code", "code_verifier"}; "reject": {"url"}.
    Json::Value value;
};
// `url` is the whole redirect address, `target` its path and query.
Verdict judgeRedirect(const std::string& url, const std::string& target, const Attempt& attempt);
} // namespace vlm::oauth
