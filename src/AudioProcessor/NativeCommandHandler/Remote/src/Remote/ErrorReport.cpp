// "ReportErrorDataToBackend": the dump files of presets the device
// integration could not decode or load, sent to the report service with the
// user's consent, each uploaded file then deleted.
#include "Remote/ErrorReportTransfer.h"
#include "Remote/RemoteNativeCommandHandler.h"
#include "Remote/RemoteParams.h"

#include "Files/DocumentText.h"
#include "Files/PathGuard.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandEditor.h"
#include "NativeCommandHandler/CommandParams.h"
#include "utility/VlmBuildInfo.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
namespace fs = std::filesystem;

// Holds extra members for the report; its contents are merged into the report, so it is not listed
// as a dump file.
const char* const kHeader = "header.json";
const char* const kLoadFailureFile = "LoadPresetCrash.json";

// The shape of both the command's immediate answer and the later notification.
Json::Value isSuccess(bool success)
{
    Json::Value outcome(Json::objectValue);
    outcome["isSuccess"] = success;
    return outcome;
}

// Finds the folder holding the dumps: the first subfolder of RemotePresetDump. Directory order is
// unspecified, so the choice is only definite while there is one subfolder. A missing root gives
// an empty path, not an exception, because of the error_code overload.
fs::path runFolder()
{
    std::error_code error;
    const fs::path root = fs::path(MivoAmp2HelperInstance().docPath()) / "RemotePresetDump";
    for (const auto& item : fs::directory_iterator(root, error))
        if (item.is_directory(error))
            return item.path();
    return {};
}

// The first eight of the uuid's hex digits, put before each file name in the report.
std::string randomPrefix()
{
    return juce::Uuid().toString().toStdString().substr(0, 8);
}

// The dump file an upload address names; empty when it names none.
std::string fileNamed(const std::string& address)
{
    // Cuts from the first "type" through the next ".json", which drops the random prefix and any
    // query: "1a2b3c4d_type1_model2.json?x=1" gives "type1_model2.json". A "type" earlier in the
    // address would start the name too soon; sendReport then finds no such name in its list and
    // skips the address.
    const std::size_t type = address.find("type");
    const std::size_t json = type == std::string::npos ? std::string::npos : address.find(".json", type);
    if (json != std::string::npos)
        return address.substr(type, json - type) + ".json";
    // This name contains no "type", so it needs a search of its own.
    if (address.find(kLoadFailureFile) != std::string::npos)
        return kLoadFailureFile;
    VLM_LOG(kVlmLogError, "no typex_modelx.json in url !");
    VLM_LOG(kVlmLogError, "no %s in url !", kLoadFailureFile);
    VLM_LOG(kVlmLogError, "url: %s", address.c_str());
    return {};
}

struct Report
{
    // The report as JSON text, and beside it the dump files' plain names without the random
    // prefix, against which sendReport checks the upload addresses.
    std::string text;
    std::vector<std::string> files;
};

void logFailedTransfer(const vlm::remote::TransferAnswer& answer)
{
    // The curl text is set only when the transfer itself failed; for an unwanted status, the code
    // and body lines tell the reason.
    VLM_LOG(kVlmLogError, "curl_easy_perform() failed: %s", answer.error.c_str());
    VLM_LOG(kVlmLogError, "response code: %03ld", answer.status);
    VLM_LOG(kVlmLogError, "responseData: %s", answer.body.c_str());
}
} // namespace

std::string ErrorReportSettings::buildReportHost()
{
    return MIVO_HOST_CRASHREPORT;
}

void RemoteNativeCommandHandler::reportErrorDataToBackend(NativeContext& context)
{
    *context.result = isSuccess(false);
    // The address is optional: null is accepted and sent as an empty text, while a number or an
    // object ends the command.
    const Json::Value& email = vlm::commands::member(*context.params, "user_email");
    if (!email.isNull() && !email.isString())
        return;
    // Nothing leaves the computer unless the user agreed and the service is set up.
    const Json::Value settings = editor->userSettings();
    const Json::Value& consent = vlm::commands::member(settings, ErrorReportSettings::kConsentKey);
    const Json::Value& key = vlm::commands::member(settings, ErrorReportSettings::kApiKeyKey);
    // Only a JSON true counts as consent; the text "true" or the number 1 does not.
    if (!(consent.isBool() && consent.asBool()))
    {
        VLM_LOG(kVlmLogError, "error report not sent: the user has not agreed to it");
        return;
    }
    if (!key.isString() || key.asString().empty() || errorReport.serviceHost.empty())
    {
        VLM_LOG(kVlmLogError, "error report not sent: no report service is configured");
        return;
    }

    Json::Value report(Json::objectValue);
    report["email"] = email.isString() ? email.asString() : std::string();
    report["os"] = juce::SystemStats::getOperatingSystemName().toStdString();
    report["sw"] = VlmBuildInfo::pluginVersion();
    const fs::path folder = runFolder();
    if (folder.empty())
    {
        VLM_LOG(kVlmLogError, "There is no dump data folder !");
        return;
    }
    std::error_code error;
    // Header members are written over those set above, so an "os" in header.json replaces the one
    // found here. "files" is set later and cannot be replaced this way. A header that does not
    // parse is logged and the report goes on without it.
    if (fs::is_regular_file(folder / kHeader, error))
    {
        std::ifstream in(folder / kHeader, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        Json::Value header;
        if (!parseDocumentText(text.str(), header) || !header.isObject())
            VLM_LOG(kVlmLogError, "Fail to parse header.json");
        else
            for (const std::string& member : header.getMemberNames())
                report[member] = header[member];
    }
    Report made;
    std::string listed;
    for (const auto& item : fs::directory_iterator(folder, error))
    {
        const std::string name = item.path().filename().string();
        if (name == kHeader || !item.is_regular_file(error))
            continue;
        // The plain name is kept for checking and the prefixed one goes into the comma-separated
        // list, for example "1a2b3c4d_type1_model2.json".
        made.files.push_back(name);
        listed += (listed.empty() ? "" : ",") + randomPrefix() + "_" + name;
    }
    if (listed.empty())
    {
        VLM_LOG(kVlmLogError, "There is no dump file !");
        return;
    }
    report["files"] = listed;
    made.text = report.toStyledString();
    // Key and settings are copied because the worker may run after this call has returned and its
    // locals are gone. The immediate answer says only whether the workers still accept work; the
    // result of the sending comes as "Remote.ReportErrorDataResult".
    const std::string apiKey = key.asString();
    const ErrorReportSettings service = errorReport;
    workers.start("Remote.ReportErrorDataToBackend", [this, made, apiKey, service] {
        notifyWhenPageExists("Remote.ReportErrorDataResult", isSuccess(sendReport(made.text, made.files, apiKey, service)));
    });
    *context.result = isSuccess(!workers.ending());
}

// Posts the report, then puts one file to each address listed under "url" in the reply. An address
// that fails a check or an upload is skipped and the rest are still tried; the result is true once
// at least one file was uploaded.
bool RemoteNativeCommandHandler::sendReport(const std::string& report, const std::vector<std::string>& files,
                                            const std::string& apiKey, const ErrorReportSettings& service)
{
    // The closing slash matters for the prefix check below: without it, a longer host name that
    // merely begins with serviceHost would match too.
    const std::string origin = "https://" + service.serviceHost + "/";
    const vlm::remote::TransferAnswer answer =
        vlm::remote::postReport(origin + "api/crash/amp2", apiKey, report, service.caFile);
    if (!answer.transferred || answer.status != 200)
    {
        logFailedTransfer(answer);
        return false;
    }
    Json::Value reply;
    if (!parseDocumentText(answer.body, reply))
    {
        VLM_LOG(kVlmLogError, "Fail to parse responseData: %s", answer.body.c_str());
        return false;
    }
    // A reply that is no object must not be indexed, since jsoncpp would throw. Without an array
    // under "url" the loop runs zero times and the result is false.
    const Json::Value& addresses = reply.isObject() ? reply["url"] : Json::Value::nullSingleton();
    bool uploaded = false;
    for (const Json::Value& element : addresses.isArray() ? addresses : Json::Value(Json::arrayValue))
    {
        // An element that is not a text becomes empty and fails the prefix check.
        const std::string address = element.isString() ? element.asString() : std::string();
        // Only the service's own host receives files, and only files this report listed.
        if (address.rfind(origin, 0) != 0)
        {
            VLM_LOG(kVlmLogError, "upload address is not on the report service: %s", address.c_str());
            continue;
        }
        const std::string name = fileNamed(address);
        if (name.empty())
            continue;
        // The name must equal one from the report's own list and contain no path parts before it
        // is joined to the folder.
        if (name.find('/') != std::string::npos || name.find("..") != std::string::npos
            || std::find(files.begin(), files.end(), name) == files.end())
        {
            VLM_LOG(kVlmLogError, "upload address names no file of the report: %s", address.c_str());
            continue;
        }
        const fs::path folder = runFolder();
        if (folder.empty())
        {
            VLM_LOG(kVlmLogError, "There is no dump data folder !");
            continue;
        }
        const fs::path file = folder / name;
        std::error_code error;
        if (!vlm::files::pathIsInside(folder.string(), file.string()) || !fs::is_regular_file(file, error))
        {
            VLM_LOG(kVlmLogError, "dumpFile doesn't exist: %s", file.string().c_str());
            continue;
        }
        const vlm::remote::TransferAnswer put = vlm::remote::putFile(address, file.string(), service.caFile);
        if (!put.transferred || put.status != 200)
        {
            logFailedTransfer(put);
            continue;
        }
        // Deleted only after a 200, so a file whose upload failed stays for a later report. A
        // failed removal is ignored and the upload still counts.
        fs::remove(file, error);
        uploaded = true;
    }
    return uploaded;
}
