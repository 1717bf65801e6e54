#include "example/TestOnlyEffects.h"

#include "example/FxExampleTremolo.h"

#include <cctype>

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

std::string testNameOf(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name;
    for (char c : info.param)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_" + std::to_string(info.index);
}
} // namespace testonlyfx
