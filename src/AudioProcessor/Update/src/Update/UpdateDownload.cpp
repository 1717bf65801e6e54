/*
 * Downloads an update on its own thread and keeps the outcome for whoever polls progress. The
 * thread goes through fixed steps: check for an update, transfer to a temporary file, compare the
 * checksum, move the file to its final name. The first step that fails stores its text through
 * fail and ends the run. While the thread runs, progress reads only the atomic transfer numbers;
 * afterwards it reads the outcome fields, which the mutex guards.
 */
#include "Update/UpdateDownload.h"

#include "NativeCommandHandler/CommandGuard.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace vlm::update
{
namespace
{
bool isPlainName(const std::string& name)
{
    // Refusing a leading dot rules out "..", and no slash passes the test below, so an accepted
    // name stays inside the folder it is joined to.
    if (name.empty() || name.size() > 100 || name.front() == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == '+';
    });
}

// Lower-case hexadecimal SHA-256 of a file; empty when it cannot be read.
std::string sha256OfFile(const juce::File& file)
{
    std::ifstream in(file.getFullPathName().toStdString(), std::ios::binary);
    if (!in)
        return {};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (context == nullptr || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return {};
    char buffer[1 << 16];
    // The last read usually comes up short and fails, yet its bytes count. A file of 100000 bytes
    // gives 65536, then 34464 from a failed read, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        if (EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(in.gcount())) != 1)
            return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return {};
    std::ostringstream hex;
    // The width holds for one output only, so it is set again for each byte; without it 0x0a would
    // give "a" and not "0a".
    for (unsigned int i = 0; i < length; ++i)
        hex << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(digest[i]);
    return hex.str();
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
} // namespace

std::string installerFileName(const std::string& url, const std::string& version)
{
    // Query and fragment go first, as they may hold slashes. A path ending in
    // "/files/setup-2.1.pkg?id=7" gives "setup-2.1.pkg".
    std::string path = url.substr(0, url.find_first_of("?#"));
    const std::size_t scheme = path.find("://");
    // With the scheme left in, an address without a path would yield its host as the file name;
    // without it no slash is found and the fallback is used.
    if (scheme != std::string::npos)
        path = path.substr(scheme + 3);
    const std::size_t slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    if (isPlainName(last))
        return last;
    // The version comes from the fetched document, so it is checked as well: "2.1" gives
    // "update-2.1", while "2/1" gives plain "update".
    const std::string fallback = "update-" + version;
    return isPlainName(fallback) ? fallback : "update";
}

UpdateDownload::UpdateDownload(IHttpFetcher& httpFetcher, UpdateSource updateSource, juce::File saveFolder)
    : juce::Thread("UpdateDownloadThread"), fetcher(httpFetcher), source(std::move(updateSource)),
      folder(std::move(saveFolder))
{
}

UpdateDownload::~UpdateDownload()
{
    // Quitting during a download ends the transfer at its next progress report.
    transfer.cancel = true;
    // A time-out of -1 waits as long as the thread needs, since it uses the members of this object
    // until it ends.
    stopThread(-1);
}

void UpdateDownload::start()
{
    startThread();
}

void UpdateDownload::run()
{
    vlm::commands::runGuardedThread("Update.Download", [this] { fetchAndSave(); });
}

void UpdateDownload::fail(const std::string& text)
{
    // The mutex is not recursive, so fail must not be called with it held.
    std::lock_guard<std::mutex> scope(lock);
    error = text;
}

void UpdateDownload::fetchAndSave()
{
    const Json::Value latest = checkForUpdate(fetcher, source);
    if (!latest["rc"].asBool())
        return fail(latest["error"].asString());
    if (!latest["update_available"].asBool())
        return fail("no update is available");

    if (!folder.createDirectory())
        return fail("cannot create the folder for the download");
    // Made beside the final file, so the move stays within one folder. Its destructor deletes what
    // is still there, which clears up after each early return below.
    const juce::TemporaryFile temporary(folder.getChildFile(".update-download"));
    const juce::File partial = temporary.getFile();
    std::string transferError;
    if (!fetcher.download(latest["url"].asString(), partial.getFullPathName().toStdString(), transfer, transferError))
        return fail(transferError);

    // sha256OfFile answers in lower case, so the expected text is brought to that form. A file
    // that cannot be read hashes to an empty text, which differs from the expected one and so
    // fails too.
    const std::string expected = lowerCase(latest["sha256"].asString());
    if (!expected.empty() && sha256OfFile(partial) != expected)
        return fail("the downloaded file does not match its checksum and was discarded");

    const juce::File target = folder.getChildFile(installerFileName(latest["url"].asString(), latest["version"].asString()));
    {
        // Held only for the assignment, so that progress need not wait for the move. The path is
        // reported even when the move then fails.
        std::lock_guard<std::mutex> scope(lock);
        destination = target.getFullPathName().toStdString();
    }
    // Saved as plain data: no execute permission, never opened.
    const bool saved = partial.moveFileTo(target);
    std::lock_guard<std::mutex> scope(lock);
    moved = saved;
    if (!saved)
        error = "cannot save the downloaded file";
}

Json::Value UpdateDownload::progress() const
{
    Json::Value result(Json::objectValue);
    // Before start this is false as well, so the answer then has the finished form with "allok"
    // false and empty texts.
    if (isThreadRunning())
    {
        result["total"] = transfer.total.load();
        result["now"] = transfer.received.load();
        result["rc"] = true;
        return result;
    }
    std::lock_guard<std::mutex> scope(lock);
    result["allok"] = moved;
    result["move_ok"] = moved;
    result["dst"] = destination;
    result["error"] = error;
    result["rc"] = false;
    return result;
}
} // namespace vlm::update
