#pragma once

#include "Editor/VlmAudioEditor.h"
#include "FakeFileChooser.h"
#include "LogLines.h"
#include "MessagePump.h"
#include "Processor/VlmAudioProcessor.h"
#include "RecordingWebview.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The temporary home of the whole test program (EditorTestHome.cpp).
const std::filesystem::path& editorTestHome();

// A processor with its editor on a recording page; the desktop services
// record what they were asked.
struct EditorFixture : ::testing::Test
{
    void SetUp() override
    {
        editor = std::make_unique<VlmAudioEditor>(processor, services());
        ASSERT_TRUE(pumpUntil([&] { return editor->webview() != nullptr; }));
        page = static_cast<RecordingWebview*>(editor->webview());
    }
    void TearDown() override { editor.reset(); }

    EditorServices services()
    {
        EditorServices made;
        made.makeWebview = [] { return std::make_unique<RecordingWebview>(); };
        made.showMessage = [this](const std::string& text) { messages.push_back(text); };
        made.startProcess = [this](const juce::StringArray& arguments) {
            started.push_back(arguments);
            return true;
        };
        made.forwardKeycode = [this](int key) { keys.push_back(key); };
        made.copyToClipboard = [this](const std::string& text) { clipboard = text; };
        made.textFromClipboard = [this] { return clipboard; };
        made.fileChooser = chooser;
        return made;
    }
    Json::Value call(const std::string& command, const Json::Value& params = Json::Value())
    {
        Json::Value result;
        editor->executeNativeCommand(command, params, result);
        return result;
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    VlmAudioProcessor processor;
    // After the processor, which installs its own log writer.
    LogLines log;
    std::vector<std::string> messages;
    std::vector<juce::StringArray> started;
    std::vector<int> keys;
    std::string clipboard;
    // Answers the page's file dialogs (answerNext); unanswered ones cancel.
    std::shared_ptr<FakeFileChooser> chooser = std::make_shared<FakeFileChooser>();
    std::unique_ptr<VlmAudioEditor> editor;
    RecordingWebview* page = nullptr;
};
