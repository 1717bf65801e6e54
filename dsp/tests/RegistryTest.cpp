// The registry against the full id table: every id it knows must name the
// class the table gives, and nothing outside the table may be registered.
#include "FullRegistryTable.h"
#include "Lib/FxRegistry.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

namespace
{
std::string className(IFxCommon& fx)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(fx).name(), nullptr, nullptr, &status);
    std::string result = status == 0 ? name : typeid(fx).name();
    std::free(name);
    return result;
}

const RegisteredFx* findInTable(const std::string& id)
{
    for (const auto& row : kFullRegistryTable)
        if (row.id == id)
            return &row;
    return nullptr;
}
} // namespace

TEST(FullRegistryTable, HoldsEveryIdOnce)
{
    std::set<std::string_view> ids, classes;
    for (const auto& row : kFullRegistryTable)
    {
        ids.insert(row.id);
        classes.insert(row.className);
    }
    EXPECT_EQ(ids.size(), 361u);
    EXPECT_EQ(classes.size(), 298u);
}

TEST(Registry, EveryRegisteredIdCreatesTheClassTheTableNames)
{
    const auto ids = DSPLib::GetFxIds();
    ASSERT_FALSE(ids.empty());
    for (const auto& id : ids)
    {
        const RegisteredFx* row = findInTable(id);
        ASSERT_NE(row, nullptr) << "registered id not in the table: " << id;
        std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(id));
        ASSERT_NE(fx, nullptr) << id;
        EXPECT_EQ(className(*fx), row->className) << id;
        EXPECT_GT(DSPLib::SizeOfFx(id), 0) << id;
    }
}

TEST(Registry, IdsComeInByteWiseOrder)
{
    const auto ids = DSPLib::GetFxIds();
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
}

TEST(Registry, UnknownIdsGiveNothing)
{
    for (const char* id : {"dummy", "ACBoost", "mivo.", "", "Dummy "})
    {
        EXPECT_EQ(DSPLib::CreateFx(id), nullptr) << id;
        EXPECT_EQ(DSPLib::SizeOfFx(id), 0) << id;
    }
}

TEST(Registry, PlaceholderIdsArePassThroughDummies)
{
    for (const char* id : {"Dummy", "mivo.filter", "mivo.postdistortion", "mivo.predistortion"})
    {
        std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(id));
        ASSERT_NE(fx, nullptr) << id;
        EXPECT_EQ(className(*fx), "fxDummy");
        EXPECT_EQ(fx->getNumParameters(), 64);
    }
}

TEST(Registry, SecondInitialisationChangesNothing)
{
    DSPLib::initFactories();
    const auto before = DSPLib::factories();
    DSPLib::initFactories();
    EXPECT_EQ(before, DSPLib::factories());
}
