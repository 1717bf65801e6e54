/*
 * Sends one JSON report by POST or one file by PUT through libcurl and collects the outcome in a
 * TransferAnswer. Both functions open a request, add their own headers and body, then run it,
 * while callbacks append the reply to the answer and read the file. The answer, header list,
 * report text and file must outlive the run, because curl holds only pointers to them. A refused
 * status still counts as transferred, so callers must check the status too.
 */
#include "Remote/ErrorReportTransfer.h"

#include "Update/CurlRequest.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>

namespace vlm::remote
{
namespace
{
constexpr long kConnectSeconds = 10;
constexpr long kTimeoutSeconds = 60;

size_t appendText(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    // Any other count would make curl abort the transfer.
    return size * count;
}

size_t readFile(char* buffer, size_t size, size_t count, void* in)
{
    // Returns 0 at the end of the file, which tells curl the body is complete.
    return std::fread(buffer, 1, size * count, static_cast<std::FILE*>(in));
}

struct ListFree
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct FileClose
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using vlm::update::Easy;
using Headers = std::unique_ptr<curl_slist, ListFree>;

Easy open(const std::string& url, const std::string& caFile, TransferAnswer& answer)
{
    Easy easy = vlm::update::openRequest(url, kConnectSeconds, kTimeoutSeconds, caFile);
    if (easy == nullptr)
        return nullptr;
    // The service's answer is read whatever its status, and a redirect could
    // carry the report to another host.
    curl_easy_setopt(easy.get(), CURLOPT_FAILONERROR, 0L);
    curl_easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &appendText);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &answer.body);
    return easy;
}

void perform(CURL* h, TransferAnswer& answer)
{
    const CURLcode code = curl_easy_perform(h);
    answer.transferred = code == CURLE_OK;
    if (!answer.transferred)
        answer.error = curl_easy_strerror(code);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &answer.status);
}
} // namespace

TransferAnswer postReport(const std::string& url, const std::string& apiKey, const std::string& report,
                          const std::string& caFile)
{
    TransferAnswer answer;
    Easy easy = open(url, caFile, answer);
    if (easy == nullptr)
        return answer;
    Headers headers(curl_slist_append(nullptr, ("apikey:" + apiKey).c_str()));
    // Ownership is released for the append and taken back with the returned head, so the list is
    // not freed while it is being extended.
    headers.reset(curl_slist_append(headers.release(), "Content-Type: application/json; charset=utf-8"));
    curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDS, report.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(report.size()));
    perform(easy.get(), answer);
    return answer;
}

TransferAnswer putFile(const std::string& url, const std::string& path, const std::string& caFile)
{
    TransferAnswer answer;
    const std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
    // A file that cannot be opened starts no request, and the answer is returned as constructed.
    Easy easy = file != nullptr ? open(url, caFile, answer) : nullptr;
    if (easy == nullptr)
        return answer;
    // The size is found by seeking to the end; without the rewind, curl would start reading there
    // and get no data.
    std::fseek(file.get(), 0, SEEK_END);
    const long size = std::ftell(file.get());
    std::rewind(file.get());
    Headers headers(curl_slist_append(nullptr, "Content-Type:text/plain"));
    curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(easy.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_READFUNCTION, &readFile);
    curl_easy_setopt(easy.get(), CURLOPT_READDATA, file.get());
    curl_easy_setopt(easy.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size < 0 ? 0 : size));
    perform(easy.get(), answer);
    return answer;
}
} // namespace vlm::remote
