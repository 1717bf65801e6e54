// The user's "debug.json" turns on more log types; only JSON booleans count.
#include "CapturingLogger.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/DebugOutputManager.h"
#include "Log/VlmLog.h"
#include "Processor/DebugSwitches.h"
#include "NamedPipe.h"
#include "Processor/VlmAudioProcessor.h"
#include "ProcessorTestHome.h"

#include <gtest/gtest.h>

namespace
{
juce::File debugDocument()
{
    return juce::File(juce::String(MivoAmp2HelperInstance().docPath())).getChildFile("debug.json");
}

void writeDebugDocument(const char* text)
{
    debugDocument().getParentDirectory().createDirectory();
    debugDocument().replaceWithText(text);
}
} // namespace

TEST(DebugSwitches, OnlyBooleanTrueCounts)
{
    const struct
    {
        const char* text;
        bool log, command, funcFlow;
    } cases[] = {
        {R"({"DEBUG_LOG_ENABLE": true, "DEBUG_CMD_ENABLE": true, "DEBUG_FUNC_FLOW_ENABLE": true})", true, true, true},
        {R"({"DEBUG_LOG_ENABLE": true})", true, false, false},
        {R"({"DEBUG_CMD_ENABLE": "true", "DEBUG_FUNC_FLOW_ENABLE": 1, "DEBUG_LOG_ENABLE": false})", false, false,
         false},
        {R"({"DEBUG_FUNC_FLOW_ENABLE": true, "DEBUG_LOG_ENABLE": null})", false, false, true},
        {R"([true, true])", false, false, false},
        {R"({"DEBUG_LOG_ENABLE": tr)", false, false, false},
    };
    for (const auto& c : cases)
    {
        writeDebugDocument(c.text);
        const auto switches = vlm::processor::readDebugSwitches(debugDocument());
        EXPECT_EQ(switches.log, c.log) << c.text;
        EXPECT_EQ(switches.command, c.command) << c.text;
        EXPECT_EQ(switches.funcFlow, c.funcFlow) << c.text;
    }
    debugDocument().deleteFile();
    const auto none = vlm::processor::readDebugSwitches(debugDocument());
    EXPECT_FALSE(none.log || none.command || none.funcFlow);
}

// A named pipe in the document's place is never opened (it would hold the
// start for ever): every switch is off.
TEST(DebugSwitches, APipeInTheDocumentsPlaceTurnsNothingOn)
{
    const std::filesystem::path pipe = debugDocument().getFullPathName().toStdString();
    ASSERT_TRUE(namedpipe::make(pipe));
    vlm::processor::DebugSwitches switches{true, true, true};
    EXPECT_TRUE(namedpipe::returnsUnheld(pipe, [&] { switches = vlm::processor::readDebugSwitches(debugDocument()); }));
    EXPECT_FALSE(switches.log || switches.command || switches.funcFlow);
    std::filesystem::remove(pipe);
}

TEST(DebugSwitches, LogTypesOfEachSwitch)
{
    EXPECT_EQ(vlm::processor::logTypesOf({true, false, false}), 36);
    EXPECT_EQ(vlm::processor::logTypesOf({false, true, false}), 8);
    EXPECT_EQ(vlm::processor::logTypesOf({false, false, true}), 64);
    EXPECT_EQ(vlm::processor::logTypesOf({}), 0);
}

TEST(DebugSwitches, TheProcessorAddsTheTypesAndWritesItsLog)
{
    // The mask only grows and is process-wide: CTest runs this test alone.
    auto& manager = static_cast<DebugOutputManager&>(ILogManager::GetInstance());
    ASSERT_EQ(manager.getEnabledTypes() & 64u, 0u);
    writeDebugDocument(R"({"DEBUG_FUNC_FLOW_ENABLE": true})");
    {
        VlmAudioProcessor processor;
        EXPECT_EQ(manager.getEnabledTypes() & 64u, 64u);
        EXPECT_EQ(manager.getEnabledTypes() & 4u, 0u);
        CapturingLogger log;
        juce::MemoryBlock state;
        processor.getStateInformation(state);
        const auto lines = log.taken();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_NE(lines.front().find("--->\tgetStateInformation"), std::string::npos);
        EXPECT_NE(lines.back().find("<---\tgetStateInformation"), std::string::npos);
    }
    debugDocument().deleteFile();
    // The log file: whole encrypted blocks in the log folder.
    const juce::File logFile = juce::File(juce::String(MivoAmp2HelperInstance().logFolderPath()))
                                   .getChildFile(juce::String(MivoAmp2Helper::LOG_FILE_NAME));
    ASSERT_TRUE(logFile.existsAsFile());
    EXPECT_GT(logFile.getSize(), 0);
    EXPECT_EQ(logFile.getSize() % 128, 0);
}
