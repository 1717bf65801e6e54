/*
 * Collects log lines in memory under a mutex so that tests can read them; its destructor leaves
 * JUCE with no current logger, whatever was installed before.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <mutex>
#include <string>
#include <vector>

// Installs itself as JUCE's current logger and keeps every line it is given.
class CapturingLogger : public juce::Logger
{
public:
    CapturingLogger() { juce::Logger::setCurrentLogger(this); }
    ~CapturingLogger() override { juce::Logger::setCurrentLogger(nullptr); }

    void logMessage(const juce::String& message) override
    {
        std::lock_guard<std::mutex> scope(lock);
        lines.push_back(message.toStdString());
    }

    std::vector<std::string> taken()
    {
        std::lock_guard<std::mutex> scope(lock);
        // Hands over the batch and leaves an empty list, so each line is returned once.
        return std::exchange(lines, {});
    }

private:
    std::mutex lock;
    std::vector<std::string> lines;
};
