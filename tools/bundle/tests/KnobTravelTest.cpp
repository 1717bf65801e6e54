// Every control the page shows of every offered block, turned as the page
// turns it: its ends and middle (a knob) or each stop (a switch, a choice)
// set a value inside the parameter's range, the effect keeps that value, and
// the text shown is the effect's own, in its unit for a value kept in one.
#include "BuiltBlockDocuments.h"
#include "Core/FxBase.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace knob_travel_test
{
namespace fs = std::filesystem;

using namespace built_block_documents;

// The value at dial position p, as the page's knob (js/knob.js travelValue)
// computes it from the block document's range.
double travelValue(const Json::Value& range, double p)
{
    if (!range.isObject())
        return p;
    const double low = range["low"].asDouble(), high = range["high"].asDouble();
    if (range["travel"].asString() == "log" && low > 0.0)
        return low * std::pow(high / low, p);
    return low + p * (high - low);
}

std::string narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += static_cast<char>(c);
    return out;
}

using KnobTravel = OfferedBlockTest;

TEST_F(KnobTravel, EveryShownControlSetsWhatItsEffectKeepsAndShows)
{
    const std::vector<std::string> ids = offeredIds();
    ASSERT_GT(ids.size(), 100u);
    for (const std::string& id : ids)
    {
        const Json::Value doc = parseJsonFile(kBlocks / (id + ".json"));
        for (const Json::Value& control : doc["data"]["controls"])
        {
            if (control["hidden"].asBool())
                continue;
            const int pid = control["pid"].asInt();
            const std::string where = id + " " + control["name"].asString();
            std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(id));
            ASSERT_NE(fx, nullptr) << id;
            const ParameterRange range = parameterRangeOf(*fx, pid);
            // Float ranges written with three decimals: a thousandth of slack.
            const auto inside = [&](double v) { return v >= range.low - 1e-3 && v <= range.high + 1e-3; };
            const Json::Value& travel = control["range"];
            std::vector<double> values;
            if (control["kind"].asString() == "knob")
            {
                // The effect's rows and the page's document agree, and the
                // knob reaches where the effect starts.
                EXPECT_EQ(travel.isObject(), range.inUnit || range.low != 0.0f || range.high != 1.0f) << where;
                const double low = travelValue(travel, 0.0), high = travelValue(travel, 1.0);
                EXPECT_NEAR(low, range.low, 1e-3) << where;
                EXPECT_NEAR(high, range.high, 1e-3) << where;
                const double start = control["default"].asDouble();
                EXPECT_TRUE(start >= low - 1e-3 && start <= high + 1e-3)
                    << where << ": default " << start << " outside the knob's " << low << ".." << high;
                values = {low, travelValue(travel, 0.5), high};
            }
            else
                for (const Json::Value& stop : control["choices"])
                    values.push_back(stop["value"].asDouble());
            for (const double sent : values)
            {
                const auto v = static_cast<float>(sent);
                EXPECT_TRUE(inside(v)) << where << ": " << v << " outside " << range.low << ".." << range.high;
                fx->setParameter(pid, v);
                EXPECT_EQ(fx->getParameter(pid), v) << where;
                const std::string text = narrow(fx->getParameterText(pid));
                if (!range.inUnit)
                    continue;
                // A value kept in its unit reads as itself (to the decimals shown), then the unit.
                char* end = nullptr;
                const double shown = std::strtod(text.c_str(), &end);
                EXPECT_NEAR(shown, v, 0.5 + 1e-3 * std::fabs(v)) << where << ": \"" << text << "\"";
                EXPECT_EQ(std::string(end), narrow(range.unit)) << where << ": \"" << text << "\"";
            }
        }
    }
}
} // namespace knob_travel_test
