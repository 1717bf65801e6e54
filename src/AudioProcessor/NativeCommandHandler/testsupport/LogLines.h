#pragma once

#include "CapturingLogger.h"
#include "Log/ILogManager.h"
#include "Log/VlmLog.h"

#include <algorithm>
#include <string>
#include <vector>

// Keeps the log lines written while it lives. The commands log at the types
// the program enables by default plus "[LOG]", "[JSLOG]" and "[JSERR]",
// which it enables for the rest of the test program (the mask only grows;
// every test that reads lines uses this same set).
class LogLines
{
public:
    LogLines() { ILogManager::addLogType(kVlmLogLog | kVlmLogJs | kVlmLogJsError | kVlmLogError); }

    std::vector<std::string> take()
    {
        std::vector<std::string> fresh = logger.taken();
        kept.insert(kept.end(), fresh.begin(), fresh.end());
        return kept;
    }
    // Lines that contain `text`.
    int count(const std::string& text)
    {
        const std::vector<std::string> lines = take();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
    bool has(const std::string& text) { return count(text) > 0; }
    // Index of the first line containing `text`, -1 when none.
    int indexOf(const std::string& text)
    {
        const std::vector<std::string> lines = take();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos)
                return static_cast<int>(i);
        return -1;
    }

private:
    CapturingLogger logger;
    std::vector<std::string> kept;
};
