#pragma once

#include "Lib/FxRegistry.h"

#include <memory>
#include <string>
#include <vector>

// Effects that only the tests register (the worked example of
// docs/ADDING-AN-EFFECT.md): the robustness harness and the golden-output test
// run them beside the registry's, each registered for the one test that runs it.
namespace testonlyfx
{
// The registry's ids, then the test-only ones.
std::vector<std::string> idsUnderTest();
// A registration of `id` for the caller's scope when it is a test-only id;
// null for any other.
std::unique_ptr<DSPLib::ScopedFxRegistration> registerIfTestOnly(const std::string& id);
} // namespace testonlyfx
