/*
 * Builds the address that opens the sign-in dialog and judges the redirect that answers it. An
 * Attempt ties the two halves together: newAttempt() draws a state and a verifier, dialogAddress()
 * sends out the state but only the SHA-256 challenge of the verifier, and judgeRedirect() needs
 * the same Attempt to recognise the state and to hand the verifier back with the code. Nothing is
 * kept between calls, so the caller holds the Attempt until the redirect arrives. A failing
 * OpenSSL call throws std::runtime_error.
 */
#include "Facebook/OAuthLogin.h"

#include <juce_core/juce_core.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace vlm::oauth
{
namespace
{
bool unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// The value 0 to 15 of a hex digit in either case, or -1 for any other character, which
// urlDecode() takes as "not an escape".
int hexValue(char c)
{
    return juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(static_cast<unsigned char>(c)));
}

std::string base64Url(const unsigned char* data, std::size_t length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    for (std::size_t i = 0; i < length; i += 3)
    {
        // Three bytes make four characters of six bits each. A short last group is padded with
        // zero bits and gets no "=": one byte left gives two characters, two bytes give three, so
        // 24 bytes become 32 characters.
        const unsigned int chunk = (unsigned(data[i]) << 16) | (i + 1 < length ? unsigned(data[i + 1]) << 8 : 0u) |
                                   (i + 2 < length ? unsigned(data[i + 2]) : 0u);
        text.push_back(alphabet[(chunk >> 18) & 63]);
        text.push_back(alphabet[(chunk >> 12) & 63]);
        if (i + 1 < length)
            text.push_back(alphabet[(chunk >> 6) & 63]);
        if (i + 2 < length)
            text.push_back(alphabet[chunk & 63]);
    }
    return text;
}

// Compares without an early exit, so timing tells nothing about `expected`.
bool sameText(const std::string& given, const std::string& expected)
{
    // A different length already settles the answer, yet the loop still runs over all of
    // `expected`, with 0 in place of characters `given` lacks.
    unsigned char difference = given.size() == expected.size() ? 0 : 1;
    for (std::size_t i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(expected[i] ^ (i < given.size() ? given[i] : 0));
    return difference == 0;
}
} // namespace

std::string urlEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    // The character must be unsigned: a UTF-8 byte above 127 in a signed char would give a
    // negative index into `hex`. "&" is 0x26 and becomes "%26".
    for (const unsigned char c : text)
    {
        if (unreserved(c))
        {
            encoded.push_back(static_cast<char>(c));
            continue;
        }
        encoded.push_back('%');
        encoded.push_back(hex[c >> 4]);
        encoded.push_back(hex[c & 15]);
    }
    return encoded;
}

std::string urlDecode(const std::string& text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // "+" is a space in form-encoded queries. A "%" without two hex digits after it is kept as
        // it stands, so "100%" decodes to itself.
        if (text[i] == '+')
            decoded.push_back(' ');
        else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0)
        {
            decoded.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        }
        else
            decoded.push_back(text[i]);
    }
    return decoded;
}

std::map<std::string, std::string> queryOf(const std::string& target)
{
    std::map<std::string, std::string> query;
    const std::size_t mark = target.find('?');
    if (mark == std::string::npos)
        return query;
    // The fragment is cut off. Without a "#" the length wraps to a huge number, which substr()
    // trims to the end of the text.
    const std::string text = target.substr(mark + 1, target.find('#') - mark - 1);
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t end = std::min(text.find('&', start), text.size());
        const std::string pair = text.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        // Pairs are split before decoding, so an escaped "&" or "=" stays inside its value.
        // emplace() keeps the first of two equal keys, and empty pairs, as in "a=1&&b=2", are
        // dropped.
        if (!pair.empty())
            query.emplace(urlDecode(pair.substr(0, equals)),
                          equals == std::string::npos ? std::string() : urlDecode(pair.substr(equals + 1)));
        start = end + 1;
    }
    return query;
}

std::string randomToken(int bytes)
{
    std::vector<unsigned char> random(static_cast<std::size_t>(bytes));
    if (RAND_bytes(random.data(), bytes) != 1)
        throw std::runtime_error("no random bytes for the sign-in");
    return base64Url(random.data(), random.size());
}

std::string challengeOf(const std::string& verifier)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(verifier.data(), verifier.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("no digest for the sign-in");
    return base64Url(digest, length);
}

Attempt newAttempt()
{
    // 32 bytes: 43 characters, the shortest verifier allowed.
    return {randomToken(24), randomToken(32)};
}

std::string dialogAddress(const std::string& clientId, const std::string& scope, const std::string& redirect,
                          const Attempt& attempt)
{
    // The challenge goes in unescaped because the base64url alphabet holds unreserved characters
    // only.
    return kDialogAddress + "?scope=" + urlEncode(scope) + "&client_id=" + urlEncode(clientId) +
           "&redirect_uri=" + urlEncode(redirect) + "&state=" + urlEncode(attempt.state) +
           "&response_type=code&code_challenge=" + challengeOf(attempt.verifier) + "&code_challenge_method=S256";
}

Verdict judgeRedirect(const std::string& url, const std::string& target, const Attempt& attempt)
{
    const std::map<std::string, std::string> query = queryOf(target);
    Verdict verdict;
    verdict.value["url"] = url;
    const auto state = query.find("state");
    const auto code = query.find("code");
    // A missing state counts as foreign. The verdict then stays a rejection that carries the url
    // alone, so the verifier leaves only with a code that answers this attempt.
    const bool ours = state != query.end() && sameText(state->second, attempt.state);
    if (ours && code != query.end() && !code->second.empty() && query.count("error") == 0 &&
        query.count("error_code") == 0)
    {
        verdict.resolved = true;
        verdict.value["code"] = code->second;
        verdict.value["code_verifier"] = attempt.verifier;
    }
    return verdict;
}
} // namespace vlm::oauth
