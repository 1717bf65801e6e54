/*
 * Appends the example's id to the registry's list and registers that same id on request, so the
 * two literals must stay equal.
 */
#include "example/TestOnlyEffects.h"

#include "example/FxExampleTremolo.h"

namespace testonlyfx
{
std::vector<std::string> idsUnderTest()
{
    auto ids = DSPLib::GetFxIds();
    ids.emplace_back("example.Tremolo");
    return ids;
}

std::unique_ptr<DSPLib::ScopedFxRegistration> registerIfTestOnly(const std::string& id)
{
    if (id == "example.Tremolo")
        return DSPLib::ScopedFxRegistration::of<FxExampleTremolo>(id);
    return nullptr;
}
} // namespace testonlyfx
