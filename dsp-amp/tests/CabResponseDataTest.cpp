// The generated cabinet responses: every row of every table has a response
// of the stored length, finite, of the level the engines expect (unit energy
// at 44100 Hz, the same frequency response at the other rates, so energy
// scales with 44100 / rate), front-loaded like a minimum-phase response, and
// audibly different from the response next to it.
#include "ampLib/CabDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace
{
using namespace CabCatalog;

struct TableView
{
    std::string name;
    const CabDatabaseRow* rows;
    int count;
    int rateIndex;
};

std::vector<TableView> databaseTables()
{
    std::vector<TableView> tables;
    for (int i = 0; i < kRateCount; ++i)
        tables.push_back(
            {std::string("main ") + kStoredRates[i].suffix, CabDatabase::mainForRateIndex(i), kMainRowCount, i});
    tables.push_back({"kind 2", s_CabKind2Database_44, kKind2RowCount, kRate44Index});
    tables.push_back({"kind 3", s_CabKind3Database_44, kKind3RowCount, kRate44Index});
    tables.push_back({"kind 4", s_CabOthersDatabase_44, kKind4RowCount, kRate44Index});
    return tables;
}

double energy(const float* h, int n)
{
    double e = 0.0;
    for (int i = 0; i < n; ++i)
        e += static_cast<double>(h[i]) * h[i];
    return e;
}

// Levels in dB at third-octave centres from 80 Hz to 8 kHz.
std::vector<double> bandLevels(const float* h, int n, double rate)
{
    std::vector<double> levels;
    for (double f = 80.0; f <= 8000.0; f *= std::pow(2.0, 1.0 / 3.0))
    {
        std::complex<double> sum = 0.0;
        const double w = 2.0 * 3.14159265358979323846 * f / rate;
        for (int k = 0; k < n; ++k)
            sum += static_cast<double>(h[k]) * std::polar(1.0, -w * k);
        levels.push_back(20.0 * std::log10(std::abs(sum) + 1e-12));
    }
    return levels;
}

double rmsDifferenceDb(const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum / static_cast<double>(a.size()));
}

void checkResponse(const std::string& where, const float* h, int length, int expectedLength, float rate)
{
    ASSERT_NE(h, nullptr) << where;
    ASSERT_EQ(length, expectedLength) << where;
    for (int i = 0; i < length; ++i)
        ASSERT_TRUE(std::isfinite(h[i])) << where << " sample " << i;
    // Unit energy at 44100 Hz; at other rates the same curve spreads over
    // rate / 44100 times as many samples. 20 %: the 22050 Hz tables hold
    // nothing above 11 kHz, where the condenser voicings keep up to 15 % of
    // their energy.
    const double scaled = energy(h, length) * rate / 44100.0;
    EXPECT_NEAR(scaled, 1.0, 0.2) << where;
    // Minimum phase puts the energy first: most of it within the first 5 ms.
    const int head = static_cast<int>(0.005f * rate);
    EXPECT_GT(energy(h, head) / energy(h, length), 0.8) << where;
}
} // namespace

TEST(CabResponseData, EveryRowOfEveryTableHasAFiniteResponseOfTheStoredLengthAndLevel)
{
    for (const auto& table : databaseTables())
    {
        ASSERT_NE(table.rows, nullptr) << table.name;
        const StoredRate& stored = kStoredRates[table.rateIndex];
        for (int row = 0; row < table.count; ++row)
            checkResponse(table.name + " row " + std::to_string(row), table.rows[row].response, table.rows[row].length,
                          stored.length, stored.rate);
    }
    for (int back = 0; back < kCelestionBackCount; ++back)
        for (int mic = 0; mic < kCelestionMicCount; ++mic)
        {
            const CabCelestionRow* rows = CabDatabase::celestionTable(back, mic);
            ASSERT_NE(rows, nullptr);
            for (int row = 0; row < kCelestionRowCount; ++row)
                checkResponse("speaker table " + std::to_string(back) + "/" + std::to_string(mic) + " row "
                                  + std::to_string(row),
                              rows[row].response, rows[row].length, kLength44, 44100.0f);
        }
}

TEST(CabResponseData, EachResponseDiffersFromItsNeighbour)
{
    // 0.5 dB RMS over the third-octave bands is well above float rounding and
    // well below what two different cabinets, microphones or positions give.
    constexpr double kMinimumDifferenceDb = 0.5;
    auto checkNeighbours = [&](const std::string& where, const std::vector<const float*>& responses, int length,
                               double rate) {
        std::vector<double> previous;
        const float* previousResponse = nullptr;
        for (size_t i = 0; i < responses.size(); ++i)
        {
            if (responses[i] == previousResponse)
                continue; // rows that share one response
            auto levels = bandLevels(responses[i], length, rate);
            if (!previous.empty())
            {
                EXPECT_GT(rmsDifferenceDb(levels, previous), kMinimumDifferenceDb) << where << " row " << i;
            }
            previous = std::move(levels);
            previousResponse = responses[i];
        }
    };
    for (const auto& table : databaseTables())
    {
        std::vector<const float*> responses;
        for (int row = 0; row < table.count; ++row)
            responses.push_back(table.rows[row].response);
        const StoredRate& stored = kStoredRates[table.rateIndex];
        checkNeighbours(table.name, responses, stored.length, stored.rate);
    }
    for (int back = 0; back < kCelestionBackCount; ++back)
        for (int mic = 0; mic < kCelestionMicCount; ++mic)
        {
            std::vector<const float*> responses;
            for (int row = 1; row < kCelestionRowCount; ++row)
                responses.push_back(CabDatabase::celestionTable(back, mic)[row].response);
            checkNeighbours("speaker table", responses, kLength44, 44100.0);
        }
}

TEST(CabResponseData, SpeakerTablesDifferByBackAndMicrophone)
{
    // The same speaker and size must sound different open and closed, and
    // with each microphone.
    for (int row = 1; row < kCelestionRowCount; ++row)
    {
        std::vector<std::vector<double>> levels;
        for (int back = 0; back < kCelestionBackCount; ++back)
            for (int mic = 0; mic < kCelestionMicCount; ++mic)
                levels.push_back(bandLevels(CabDatabase::celestionTable(back, mic)[row].response, kLength44, 44100.0));
        for (size_t a = 0; a < levels.size(); ++a)
            for (size_t b = a + 1; b < levels.size(); ++b)
                EXPECT_GT(rmsDifferenceDb(levels[a], levels[b]), 0.5) << "row " << row << " tables " << a << ", " << b;
    }
}

TEST(CabResponseData, SharedRowsAndNames)
{
    for (int i = 0; i < kRateCount; ++i)
    {
        const CabDatabaseRow* rows = CabDatabase::mainForRateIndex(i);
        EXPECT_EQ(rows[0].response, rows[1].response);
        EXPECT_EQ(rows[4].response, rows[5].response);
        EXPECT_STREQ(rows[0].name, "CabNone");
        EXPECT_STREQ(rows[1].name, "Bassman59");
        EXPECT_STREQ(rows[2].name, "noname");
    }
    const CabCelestionRow* openSm57 = CabDatabase::celestionTable(0, 0);
    for (int back = 0; back < kCelestionBackCount; ++back)
        for (int mic = 0; mic < kCelestionMicCount; ++mic)
        {
            const CabCelestionRow* rows = CabDatabase::celestionTable(back, mic);
            EXPECT_EQ(rows[0].response, openSm57[1].response);
            EXPECT_STREQ(rows[0].name, "Cab None");
            EXPECT_STREQ(rows[1].name, "1x12 G12M Greenback");
            EXPECT_STREQ(rows[45].name, "4x12 Cel Gold");
        }
    EXPECT_STREQ(CabDatabase::celestionTable(1, 2)[5].name, "2x12 G12H-75 Creamback");
    EXPECT_EQ(CabDatabase::celestionTable(2, 0), nullptr);
    EXPECT_EQ(CabDatabase::rateIndexOf(48000.0f), 3);
    EXPECT_EQ(CabDatabase::rateIndexOf(50000.0f), -1);
}
