/*
 * Builds service base addresses by joining scheme, host and path from one row of a constant table
 * per role. Each public function only picks its table; addressOf picks the row from the mode's
 * numeric value, so the row order must match PaymentMode. Hosts are macros supplied by the build,
 * and compilation stops when MIVO_URL_HOSTS_SET is not defined.
 */
#include "kelpio/urls/ServerUrls.h"

#include <array>

#ifndef MIVO_URL_HOSTS_SET
#error "the service host names are set by the build"
#endif

namespace vlm
{
namespace
{
struct Address
{
    const char* scheme;
    const char* host;
    const char* path;
};

using RoleTable = std::array<Address, 3>; // production, staging, test

// Mode 2 ends in /v2/ where modes 0 and 1 end in /api/, so the path depends on the environment
// too.
constexpr RoleTable kApi = {{
    {"https", MIVO_HOST_API_PRODUCTION, "/api/"},
    {"https", MIVO_HOST_API_STAGING, "/api/"},
    {"https", MIVO_HOST_API_TEST, "/v2/"},
}};
// The staging store is only handed to the page, and is plain http.
constexpr RoleTable kStore = {{
    {"https", MIVO_HOST_STORE_PRODUCTION, "/"},
    {"http", MIVO_HOST_STORE_STAGING, "/"},
    {"https", MIVO_HOST_STORE_TEST, "/"},
}};
constexpr RoleTable kKelpio = {{
    {"https", MIVO_HOST_KELPIO_PRODUCTION, "/"},
    {"https", MIVO_HOST_KELPIO_STAGING, "/"},
    {"https", MIVO_HOST_KELPIO_TEST, "/"},
}};
constexpr RoleTable kUserCenter = {{
    {"https", MIVO_HOST_USERCENTER_PRODUCTION, "/"},
    {"https", MIVO_HOST_USERCENTER_STAGING, "/"},
    {"https", MIVO_HOST_USERCENTER_TEST, "/"},
}};
constexpr RoleTable kAuthSdk = {{
    {"https", MIVO_HOST_AUTHSDK_PRODUCTION, "/"},
    {"https", MIVO_HOST_AUTHSDK_STAGING, "/"},
    {"https", MIVO_HOST_AUTHSDK_TEST, "/"},
}};

std::string addressOf(const RoleTable& table, PaymentMode mode)
{
    const int row = static_cast<int>(mode);
    // The enum can hold a value without an enumerator, such as 3 from a cast. The check runs on
    // the int, before it becomes an unsigned index.
    if (row < 0 || row >= static_cast<int>(table.size()))
        return {};
    const Address& address = table[static_cast<size_t>(row)];
    return std::string(address.scheme) + "://" + address.host + address.path;
}
} // namespace

std::string ServerUrls::apiBase(PaymentMode mode)
{
    return addressOf(kApi, mode);
}
std::string ServerUrls::storeWeb(PaymentMode mode)
{
    return addressOf(kStore, mode);
}
std::string ServerUrls::kelpio(PaymentMode mode)
{
    return addressOf(kKelpio, mode);
}
std::string ServerUrls::userCenter(PaymentMode mode)
{
    return addressOf(kUserCenter, mode);
}
std::string ServerUrls::authSdk(PaymentMode mode)
{
    return addressOf(kAuthSdk, mode);
}
} // namespace vlm
