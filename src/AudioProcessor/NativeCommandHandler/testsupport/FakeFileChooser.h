#pragma once

#include "NativeCommandHandler/FileChooser.h"

#include <juce_events/juce_events.h>

#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Answers file dialogs for a test: each dialog takes the next queued answer
// (none queued: the user cancels) and is recorded with the thread it ran on.
//
//     auto chooser = std::make_shared<FakeFileChooser>();
//     services.fileChooser = chooser;
//     chooser->answerNext({"/tmp/x/a.wav"});
//     ... the command that opens the dialog ...
//     EXPECT_EQ(chooser->requests().back().title, "Choose file to open");
class FakeFileChooser : public IFileChooser
{
public:
    // The paths the user picks in the next dialog; {} cancels it.
    void answerNext(std::vector<std::string> paths)
    {
        std::lock_guard<std::mutex> scope(lock);
        answers.push_back(std::move(paths));
    }
    std::vector<std::string> choose(const FileChooserRequest& request) override
    {
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        std::lock_guard<std::mutex> scope(lock);
        asked.push_back(request);
        onMessageThread.push_back(manager != nullptr && manager->isThisTheMessageThread());
        if (answers.empty())
            return {};
        std::vector<std::string> paths = std::move(answers.front());
        answers.pop_front();
        return paths;
    }
    std::vector<FileChooserRequest> requests() const
    {
        std::lock_guard<std::mutex> scope(lock);
        return asked;
    }
    // Whether each dialog ran on the message thread, in order.
    std::vector<bool> ranOnMessageThread() const
    {
        std::lock_guard<std::mutex> scope(lock);
        return onMessageThread;
    }

private:
    mutable std::mutex lock;
    std::deque<std::vector<std::string>> answers;
    std::vector<FileChooserRequest> asked;
    std::vector<bool> onMessageThread;
};
