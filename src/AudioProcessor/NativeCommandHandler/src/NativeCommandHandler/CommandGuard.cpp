/*
 * Runs a callable and turns an exception from it into a log entry and a false return.
 */
#include "NativeCommandHandler/CommandGuard.h"

#include "Log/VlmLog.h"

#include <exception>

namespace vlm::commands
{
bool runGuarded(const std::string& name, Json::Value* result, const std::function<void()>& body) noexcept
{
    try
    {
        body();
        return true;
    }
    catch (const std::exception& error)
    {
        VLM_LOG(kVlmLogError, "command failed: %s, what = %s", name.c_str(), error.what());
    }
    catch (...)
    {
        VLM_LOG(kVlmLogError, "command failed: %s, unknown exception", name.c_str());
    }
    // The body may have filled part of the answer before it threw, so that part is dropped.
    if (result != nullptr)
        *result = Json::Value();
    return false;
}
} // namespace vlm::commands
