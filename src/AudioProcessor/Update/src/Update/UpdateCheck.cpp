/*
 * Asks the fetcher for the latest-version document and turns it into one JSON result, whose "rc"
 * tells only whether the fetch worked.
 */
#include "Update/UpdateCheck.h"

#include "Update/VersionNumber.h"

#include "Files/DocumentText.h"

namespace vlm::update
{
namespace
{
std::string textMember(const Json::Value& document, const char* name)
{
    // Looking up a name in a JSON array or text is an error in jsoncpp, so other kinds of value
    // end here. A missing member reads as null and gives an empty text.
    if (!document.isObject())
        return {};
    const Json::Value& member = document[name];
    return member.isString() ? member.asString() : std::string();
}
} // namespace

Json::Value checkForUpdate(IHttpFetcher& fetcher, const UpdateSource& source)
{
    Json::Value result(Json::objectValue);
    if (source.documentUrl.empty())
    {
        // Not a failure: this build has nowhere to look. The page and the
        // menu say that updates are not set up.
        result["rc"] = false;
        result["configured"] = false;
        result["error"] = "no update address is set";
        return result;
    }
    std::string body;
    std::string error;
    const bool fetched = fetcher.get(source.documentUrl, body, error);
    result["configured"] = true;
    result["rc"] = fetched;
    result["error"] = fetched ? std::string() : error;
    if (!fetched)
        return result;

    Json::Value document;
    parseDocumentText(body, document);
    const std::string version = textMember(document, "version");
    result["version"] = version;
    result["url"] = textMember(document, "url");
    result["sha256"] = textMember(document, "sha256");
    // Fields compare as numbers, so running "2.9.0" against "2.10.0" gives true. A missing version
    // parses as 0.0.0, which is newer than nothing.
    result["update_available"] = VersionNumber::parse(source.runningVersion) < VersionNumber::parse(version);
    return result;
}
} // namespace vlm::update
