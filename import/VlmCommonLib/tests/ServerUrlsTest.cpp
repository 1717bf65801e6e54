/*
 * Checks the service addresses that ServerUrls gives for the three payment modes. A table holds
 * one row per address function with the path and scheme expected in each mode, and the first test
 * splits every returned address with a regex and compares the pieces. The columns of a row follow
 * the order of kModes, so changing that order means changing every row. The second test covers
 * repeated calls and a value outside the table.
 */
#include "kelpio/urls/ServerUrls.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

using vlm::PaymentMode;
using vlm::ServerUrls;

namespace
{
struct Role
{
    const char* name;
    std::string (*address)(PaymentMode);
    const char* paths[3];
    const char* schemes[3];
};

const Role kRoles[] = {
    {"api", &ServerUrls::apiBase, {"/api/", "/api/", "/v2/"}, {"https", "https", "https"}},
    {"store", &ServerUrls::storeWeb, {"/", "/", "/"}, {"https", "http", "https"}},
    {"kelpio", &ServerUrls::kelpio, {"/", "/", "/"}, {"https", "https", "https"}},
    {"userCenter", &ServerUrls::userCenter, {"/", "/", "/"}, {"https", "https", "https"}},
    {"authSdk", &ServerUrls::authSdk, {"/", "/", "/"}, {"https", "https", "https"}},
};
const PaymentMode kModes[] = {vlm::kPaymentModeProduction, vlm::kPaymentModeStaging, vlm::kPaymentModeTest};
} // namespace

TEST(ServerUrls, EachRoleHasThreeHostsWithFixedSchemesAndPaths)
{
    const std::regex address(R"((https?)://([^/]+)(/.*))");
    for (const Role& role : kRoles)
    {
        // Host names are not compared with fixed text: a set drops duplicates, so three entries
        // show that no two modes share a host.
        std::set<std::string> hosts;
        for (int mode = 0; mode < 3; ++mode)
        {
            const std::string text = role.address(kModes[mode]);
            std::smatch parts;
            ASSERT_TRUE(std::regex_match(text, parts, address)) << role.name << ": " << text;
            EXPECT_EQ(parts[1], role.schemes[mode]) << role.name << " " << mode;
            EXPECT_EQ(parts[3], role.paths[mode]) << role.name << " " << mode;
            hosts.insert(parts[2]);
        }
        EXPECT_EQ(hosts.size(), 3u) << role.name;
    }
}

TEST(ServerUrls, AnswersAreFreshCopies)
{
    std::string first = ServerUrls::apiBase(vlm::kPaymentModeProduction);
    const std::string kept = first;
    first += "changed";
    EXPECT_EQ(ServerUrls::apiBase(vlm::kPaymentModeProduction), kept);
    EXPECT_EQ(ServerUrls::apiBase(static_cast<PaymentMode>(3)), "");
}
