/*
 * Fetches an https address with libcurl, into a string or into a file. Both ways refuse any other
 * address first, take a handle with the shared options from openRequest, add their own write
 * target and end in perform, which turns a libcurl error code into text. The transfer blocks the
 * calling thread, so the callbacks run on that thread and may point at its locals. A download also
 * shares a TransferProgress, through which another thread can read the numbers and cancel.
 */
#include "Update/HttpFetcher.h"
#include "Update/CurlRequest.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace vlm::update
{
namespace
{
void initialiseCurlOnce()
{
    // Fetches can begin on several threads at once, and the global set-up must have finished
    // before any of them makes a handle.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct TextSink
{
    std::string* body;
    std::size_t limit;
};

std::size_t appendToText(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* sink = static_cast<TextSink*>(user);
    const std::size_t bytes = size * count;
    // Returning fewer bytes than were offered makes libcurl fail the transfer. With a limit of
    // 1000 and 900 bytes held, a chunk of 200 is refused whole and the body keeps its 900.
    if (sink->body->size() + bytes > sink->limit)
        return 0; // too large for a version document: abort
    sink->body->append(data, bytes);
    return bytes;
}

// libcurl calls this repeatedly during a transfer; a result other than 0 aborts it, so a cancel
// takes effect at the next call. The total is 0 while the size is unknown.
int storeProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* progress = static_cast<TransferProgress*>(user);
    progress->total = static_cast<double>(total);
    progress->received = static_cast<double>(now);
    return progress->cancel.load() ? 1 : 0;
}

bool isHttps(const std::string& url)
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It is case-sensitive.
    return url.rfind("https://", 0) == 0;
}

bool perform(CURL* handle, std::string& error)
{
    const CURLcode code = curl_easy_perform(handle);
    if (code == CURLE_OK)
        return true;
    error = curl_easy_strerror(code);
    return false;
}
} // namespace

Easy openRequest(const std::string& url, long connectSeconds, long totalSeconds, const std::string& caFile)
{
    initialiseCurlOnce();
    Easy easy(curl_easy_init());
    if (easy == nullptr)
        return easy;
    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to name the host in the address.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl's time-outs from using signals, which do not suit a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, connectSeconds);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, totalSeconds);
    if (!caFile.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.c_str());
    return easy;
}

CurlHttpFetcher::CurlHttpFetcher() : CurlHttpFetcher(Limits{}) {}

CurlHttpFetcher::CurlHttpFetcher(Limits fetchLimits, std::string authorityFile)
    : limits(fetchLimits), caFile(std::move(authorityFile))
{
}

bool CurlHttpFetcher::get(const std::string& url, std::string& body, std::string& error)
{
    if (!isHttps(url))
    {
        error = "only https addresses are fetched";
        return false;
    }
    Easy easy = openRequest(url, limits.connectSeconds, limits.documentSeconds, caFile);
    if (easy == nullptr)
    {
        error = "cannot start a transfer";
        return false;
    }
    TextSink sink{&body, static_cast<std::size_t>(limits.maxDocumentBytes)};
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &appendToText);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &sink);
    return perform(easy.get(), error);
}

bool CurlHttpFetcher::download(const std::string& url, const std::string& path, TransferProgress& progress,
                               std::string& error)
{
    if (!isHttps(url))
    {
        error = "only https addresses are fetched";
        return false;
    }
    // Declared before the handle, so it is closed after the handle is cleaned up. An existing file
    // is emptied.
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (file == nullptr)
    {
        error = "cannot create the temporary file";
        return false;
    }
    Easy easy = openRequest(url, limits.connectSeconds, limits.downloadSeconds, caFile);
    if (easy == nullptr)
    {
        error = "cannot start a transfer";
        return false;
    }
    CURL* h = easy.get();
    // No write function is set, so libcurl's default one writes to this FILE.
    curl_easy_setopt(h, CURLOPT_WRITEDATA, file.get());
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    // Progress reports are off by default; without this line storeProgress would not run and a
    // cancel would go unseen.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &storeProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &progress);
    if (!perform(h, error))
        return false;
    // The last bytes may still be buffered, and FileCloser drops the result of fclose, so a full
    // disk has to be noticed here.
    if (std::fflush(file.get()) != 0)
    {
        error = "cannot write the downloaded file";
        return false;
    }
    return true;
}
} // namespace vlm::update
