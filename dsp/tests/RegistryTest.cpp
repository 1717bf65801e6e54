// The registry against the full id table: every id it knows must name the
// class the table gives, and nothing outside the table may be registered.
#include "Core/FxCommon.h"
#include "FullRegistryTable.h"
#include "Lib/FxRegistry.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace
{
// Names the object's dynamic type: typeid on a reference to a polymorphic class looks through to
// the most derived one, so the interface type never hides what a factory really built.
std::string className(IFxCommon& fx)
{
    int status = 0;
    // With a null buffer the demangler allocates the text with malloc, so it must go back through
    // std::free. On failure it returns null and a nonzero status; the mangled name then stands in,
    // and freeing null does nothing.
    char* name = abi::__cxa_demangle(typeid(fx).name(), nullptr, nullptr, &status);
    std::string result = status == 0 ? name : typeid(fx).name();
    std::free(name);
    return result;
}

// Returns a pointer into the table itself, or null for an id without a row, so callers must check
// before reading className.
const RegisteredFx* findInTable(const std::string& id)
{
    for (const auto& row : kFullRegistryTable)
        if (row.id == id)
            return &row;
    return nullptr;
}
} // namespace

TEST(FullRegistryTable, HoldsEveryIdOnceAndTheRegistryExactlyThose)
{
    std::set<std::string> tableIds;
    // A set would swallow a repeated id silently, so the result of each insert is checked as well.
    for (const auto& row : kFullRegistryTable)
        EXPECT_TRUE(tableIds.insert(std::string(row.id)).second) << "twice in the table: " << row.id;
    const auto registered = DSPLib::GetFxIds();
    EXPECT_EQ(std::set<std::string>(registered.begin(), registered.end()), tableIds);
}

TEST(Registry, EveryRegisteredIdCreatesTheClassTheTableNames)
{
    const auto ids = DSPLib::GetFxIds();
    // An empty list would skip the loop and pass without checking anything.
    ASSERT_FALSE(ids.empty());
    for (const auto& id : ids)
    {
        const RegisteredFx* row = findInTable(id);
        ASSERT_NE(row, nullptr) << "registered id not in the table: " << id;
        // The caller owns what CreateFx returns; the unique_ptr also frees it when an ASSERT
        // leaves the test early.
        std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(id));
        ASSERT_NE(fx, nullptr) << id;
        EXPECT_EQ(className(*fx), row->className) << id;
        EXPECT_GT(DSPLib::SizeOfFx(id), 0) << id;
    }
}

TEST(Registry, IdsComeInByteWiseOrder)
{
    const auto ids = DSPLib::GetFxIds();
    // std::string compares chars as unsigned bytes, so capitals sort first: "Dummy" comes before
    // "mivo.filter".
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
}

TEST(Registry, UnknownIdsGiveNothing)
{
    // Near misses of real ids: wrong case, a bare prefix, a trailing space. Lookup must match the
    // whole id exactly.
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
    // Plain auto takes a copy, so the later comparison is against a snapshot and not the container
    // with itself. Factories rebuilt at new addresses would show as a difference.
    const auto before = DSPLib::factories();
    DSPLib::initFactories();
    EXPECT_EQ(before, DSPLib::factories());
}

namespace
{
// Being local to this file, this type cannot come from a built-in factory, so a successful
// dynamic_cast to it proves which registration made the object.
class StandInFx : public FxCommon
{
public:
    int getNumParameters() override { return 0; }
    void process(const ProcessParam&) override {}
};
} // namespace

TEST(Registry, ScopedRegistrationIsGoneAfterItsScope)
{
    const auto idsBefore = DSPLib::GetFxIds();
    {
        // The registration needs a name: a temporary would end with this statement and take the id
        // with it.
        const auto registration = DSPLib::ScopedFxRegistration::of<StandInFx>("test.scoped");
        std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx("test.scoped"));
        ASSERT_NE(fx, nullptr);
        EXPECT_NE(dynamic_cast<StandInFx*>(fx.get()), nullptr);
        EXPECT_EQ(DSPLib::GetFxIds().size(), idsBefore.size() + 1);
    }
    // Wrapped so that an effect created by mistake is freed when the check fails.
    EXPECT_EQ(std::unique_ptr<IFxCommon>(DSPLib::CreateFx("test.scoped")), nullptr);
    EXPECT_EQ(DSPLib::GetFxIds(), idsBefore);
}

TEST(Registry, RegisteringATakenIdIsRefusedAndKeepsTheFirstClass)
{
    DSPLib::initFactories();
    const DSPLib::IFxFactory* const dummyFactory = DSPLib::factories().at("Dummy");
    // Caught by hand because the message is checked too, which EXPECT_THROW does not do.
    try
    {
        DSPLib::registerFactory("Dummy", std::make_unique<DSPLib::FxFactory<StandInFx>>());
        FAIL() << "no exception";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_STREQ(e.what(), "effect id \"Dummy\" is already registered");
    }
    EXPECT_THROW(DSPLib::ScopedFxRegistration::of<StandInFx>("mivo.preamp"), std::logic_error);
    EXPECT_EQ(DSPLib::factories().at("Dummy"), dummyFactory);
    std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx("mivo.preamp"));
    EXPECT_EQ(className(*fx), "mivoPreamp");

    // A refused scoped registration leaves the id's first class in place.
    {
        const auto first = DSPLib::ScopedFxRegistration::of<StandInFx>("test.twice");
        // The refused call throws before it yields an object, so nothing of it may later remove
        // the id that `first` still holds.
        EXPECT_THROW(DSPLib::ScopedFxRegistration::of<StandInFx>("test.twice"), std::logic_error);
        std::unique_ptr<IFxCommon> made(DSPLib::CreateFx("test.twice"));
        EXPECT_NE(dynamic_cast<StandInFx*>(made.get()), nullptr);
    }
    EXPECT_EQ(std::unique_ptr<IFxCommon>(DSPLib::CreateFx("test.twice")), nullptr);
}
