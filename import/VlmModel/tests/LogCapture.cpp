#include "LogCapture.h"

#include "Log/ILogManager.h"

#include <juce_core/juce_core.h>

#include <mutex>

namespace
{
// Installed once for the whole test program: keeps lines while a capture is
// open and drops them otherwise, so enabling every log type does not flood
// the test output.
class CollectingLogger : public juce::Logger
{
public:
    void logMessage(const juce::String& message) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (collecting)
            lines.push_back(message.toStdString());
    }

    std::mutex mutex;
    bool collecting = false;
    std::vector<std::string> lines;
};

CollectingLogger& collector()
{
    static CollectingLogger* logger = [] {
        auto* installed = new CollectingLogger();
        juce::Logger::setCurrentLogger(installed);
        ILogManager::addLogType(0x7f);
        return installed;
    }();
    return *logger;
}
} // namespace

LogCapture::LogCapture()
{
    auto& logger = collector();
    std::lock_guard<std::mutex> lock(logger.mutex);
    logger.lines.clear();
    logger.collecting = true;
}

LogCapture::~LogCapture()
{
    auto& logger = collector();
    std::lock_guard<std::mutex> lock(logger.mutex);
    logger.collecting = false;
}

std::vector<std::string> LogCapture::lines() const
{
    auto& logger = collector();
    std::lock_guard<std::mutex> lock(logger.mutex);
    return logger.lines;
}

int LogCapture::count(const std::string& text) const
{
    int matches = 0;
    for (const auto& line : lines())
        if (line.find(text) != std::string::npos)
            ++matches;
    return matches;
}
