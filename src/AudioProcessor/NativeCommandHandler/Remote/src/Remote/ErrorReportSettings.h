#pragma once

#include <string>

// Where "ReportErrorDataToBackend" sends its reports. The service's key and
// the user's consent are run-time settings of the user's settings document.
struct ErrorReportSettings
{
    // The host the build names (MIVO_HOST_CRASHREPORT).
    static std::string buildReportHost();

    // The report service's host (and port); reports and uploads go nowhere else.
    std::string serviceHost = buildReportHost();
    // A certificate authority file trusted in place of the system's (tests only).
    std::string caFile;

    // Keys of the user's settings document.
    static constexpr const char* kConsentKey = "errorReportConsent";
    static constexpr const char* kApiKeyKey = "errorReportApiKey";
};
