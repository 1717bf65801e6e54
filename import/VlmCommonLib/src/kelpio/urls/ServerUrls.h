#pragma once

#include <string>

namespace vlm
{
// Which set of online services the page talks to.
enum PaymentMode
{
    kPaymentModeProduction = 0,
    kPaymentModeStaging = 1,
    kPaymentModeTest = 2,
};

// Base addresses of the online services, one per role and environment. The
// host names are build settings (see import/VlmCommonLib/CMakeLists.txt);
// schemes and paths are fixed here. Each call returns a fresh copy. A mode
// outside the three answers "".
class ServerUrls
{
public:
    static std::string apiBase(PaymentMode mode);
    static std::string storeWeb(PaymentMode mode);
    static std::string kelpio(PaymentMode mode);
    static std::string userCenter(PaymentMode mode);
    static std::string authSdk(PaymentMode mode);
};
} // namespace vlm
