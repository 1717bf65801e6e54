#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

// Points HOME and the XDG folders at a fresh temporary folder for the object's
// life, so tests that touch files never reach the real user's folders. The
// folder and everything in it go when the object goes.
class ScopedTempHome
{
public:
    ScopedTempHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "mivo-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root = pattern;
        set("HOME", root);
        set("XDG_CONFIG_HOME", root / "config");
        set("XDG_DATA_HOME", root / "data");
        set("XDG_STATE_HOME", root / "state");
        set("XDG_CACHE_HOME", root / "cache");
        // Every editor opens the command socket: keep it out of the real
        // runtime folder, in a private folder of its own beside the home, so
        // tests that count what the home holds are not disturbed.
        std::string runtimePattern = (std::filesystem::temp_directory_path() / "mivo-run-XXXXXX").string();
        if (mkdtemp(runtimePattern.data()) == nullptr)
            std::abort();
        runtime = runtimePattern;
        set("XDG_RUNTIME_DIR", runtime);
    }

    ~ScopedTempHome()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
        std::filesystem::remove_all(runtime, ignored);
    }

    ScopedTempHome(const ScopedTempHome&) = delete;
    ScopedTempHome& operator=(const ScopedTempHome&) = delete;

    const std::filesystem::path& path() const { return root; }

    // Changes (or, with nullopt, removes) one more variable until destruction.
    void set(const char* name, const std::optional<std::filesystem::path>& value)
    {
        const char* old = std::getenv(name);
        saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    std::filesystem::path root;
    std::filesystem::path runtime;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};
