#pragma once

#include <string>
#include <vector>

// Collects the log lines written while it exists (every log type enabled).
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    // Lines whose text contains the given text.
    int count(const std::string& text) const;
};
