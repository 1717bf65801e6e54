/*
 * Turns the result of an update check into one sentence for the user, testing each member's type
 * before reading it.
 */
#include "Update/UpdateMessage.h"

namespace vlm::update
{
namespace
{
std::string text(const Json::Value& result, const char* name)
{
    return result.isObject() && result[name].isString() ? result[name].asString() : std::string();
}
} // namespace

std::string updateCheckMessage(const Json::Value& result, const std::string& runningVersion)
{
    // Must come before the "rc" test: a build without an address also has "rc" false and would
    // otherwise be reported as a failed check.
    if (result.isObject() && result["configured"].isBool() && !result["configured"].asBool())
        return "Updates are not set up in this build.";
    if (!result.isObject() || !result["rc"].isBool() || !result["rc"].asBool())
        return "The update check failed: " + text(result, "error");
    if (result["update_available"].isBool() && result["update_available"].asBool())
        return "Version " + text(result, "version") + " is available (this is " + runningVersion +
               "). Download it from: " + text(result, "url");
    // Also reached when "update_available" is missing or not a boolean.
    return "MIVO AMP 2 " + runningVersion + " is up to date.";
}
} // namespace vlm::update
