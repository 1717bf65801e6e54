#pragma once

#include <json/json.h>

#include <functional>
#include <string>

// The guard around every command and every worker thread a command starts.
// Handlers may let exceptions out (JSON type errors, logic and runtime
// errors); none may reach the page's bridge, the command socket or a
// thread's top, where it would end the program.
namespace vlm::commands
{
// Runs `body`. An exception is logged as an error with `name` and its text,
// and `result` (when given) becomes null. True when nothing was thrown.
bool runGuarded(const std::string& name, Json::Value* result, const std::function<void()>& body) noexcept;

// The body of a worker thread: as runGuarded, without a result.
inline bool runGuardedThread(const std::string& name, const std::function<void()>& body) noexcept
{
    return runGuarded(name, nullptr, body);
}
} // namespace vlm::commands
