/*
 * Collects a download in memory and writes it to disk in one step at the end. libcurl hands each
 * received chunk to appendToBody, which gathers them in a Body local to the call. The transfer
 * result, the size flag and the PNG signature are checked before path is touched, so a failed
 * download leaves a file already there as it was.
 */
#include "VlmModel/BackgroundDownload.h"

#include "Helper/ProductHelper.h"
#include "Log/VlmLog.h"

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr std::size_t kMaxBackgroundBytes = 8u * 1024u * 1024u;
constexpr long kTimeoutSeconds = 10;
const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

struct Body
{
    std::vector<unsigned char> bytes;
    bool tooLarge = false;
};

size_t appendToBody(char* data, size_t size, size_t count, void* target)
{
    auto* body = static_cast<Body*>(target);
    const size_t length = size * count;
    // Tested before the insert, so the buffer stays within the limit: with 8388600 bytes held, a
    // chunk of 8 still fits and one of 9 ends the transfer.
    if (body->bytes.size() + length > kMaxBackgroundBytes)
    {
        body->tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    body->bytes.insert(body->bytes.end(), data, data + length);
    return length;
}

bool isPng(const std::vector<unsigned char>& bytes)
{
    // The size test comes first so that memcmp can't read past a short or empty body.
    return bytes.size() >= sizeof kPngSignature && std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
}
} // namespace

bool downloadPngBackground(const std::string& url, const std::string& path)
{
    const std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return false;
    Body body;
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Makes an HTTP status of 400 or above fail the transfer; otherwise an error page would arrive
    // as an ordinary body.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    // Stops early when the server announces a larger size; appendToBody catches a body whose
    // length isn't known beforehand.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBackgroundBytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendToBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    const CURLcode result = curl_easy_perform(handle);
    if (result != CURLE_OK || body.tooLarge)
    {
        VLM_LOG(kVlmLogError, "[Download preset]: failed to download background.png (%s)",
                body.tooLarge ? "larger than 8 MiB" : curl_easy_strerror(result));
        return false;
    }
    if (!isPng(body.bytes))
    {
        VLM_LOG(kVlmLogError, "[Download preset]: the downloaded background is no PNG; not kept");
        return false;
    }
    return ProductHelper::writeDataToFile(body.bytes.data(), static_cast<unsigned long>(body.bytes.size()), path);
}
