#pragma once

#include <juce_core/juce_core.h>

// Where the engine's and the models' log lines go while rendering: error lines
// to standard error, the others only when asked for. Installed for the
// object's lifetime.
class RenderLogger final : public juce::Logger
{
public:
    explicit RenderLogger(bool everyLine);
    ~RenderLogger() override;
    RenderLogger(const RenderLogger&) = delete;
    RenderLogger& operator=(const RenderLogger&) = delete;

protected:
    void logMessage(const juce::String& message) override;

private:
    const bool everyLine;
};
