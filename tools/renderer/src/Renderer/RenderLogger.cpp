/*
 * Becomes JUCE's current logger on construction and leaves none installed on destruction; in
 * between, messages are filtered by their `[ERR]` prefix unless every line is wanted.
 */
#include "Renderer/RenderLogger.h"

#include "Log/ILogManager.h"

#include <iostream>

RenderLogger::RenderLogger(bool every) : everyLine(every)
{
    if (everyLine)
        ILogManager::addLogType(~0);
    juce::Logger::setCurrentLogger(this);
}

RenderLogger::~RenderLogger()
{
    juce::Logger::setCurrentLogger(nullptr);
}

void RenderLogger::logMessage(const juce::String& message)
{
    if (everyLine || message.startsWith("[ERR]"))
        std::cerr << message.trimEnd().toStdString() << '\n';
}
