#pragma once

#include "NativeCommandHandler/NativeCommandHandler.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class IWebview;
class IrFileLibMgr;
class ICommandEditor;
class VlmAudioProcessor;

// The "IRLoader" commands: the impulse-response block's wave, the user's
// impulse-response library (categories, lists, imports, re-scans of folders
// changed by hand) and the name checks before an import. See docs/COMMANDS.md.
//
// Threads: commands run on the message thread. Imports and re-scans run on
// worker threads of this handler that take the library's lock; the editor
// joins them (joinWorkers) before its page goes, so none outlives it.
class IRLoaderNativeCommandHandler : public NativeCommandHandler
{
public:
    IRLoaderNativeCommandHandler();
    ~IRLoaderNativeCommandHandler() override;

    // Set by the editor right after construction.
    VlmAudioProcessor* processor = nullptr;
    ICommandEditor* editor = nullptr;
    IrFileLibMgr* library = nullptr;

    // Waits for every import and re-scan started so far.
    void joinWorkers();

    // Re-scans one category's folder for waves added or removed by hand;
    // true when its list changed. Alerts go to `page` (may be null).
    bool refreshIrFileListByCategory(int categoryIndex, IWebview* page);

private:
    void displayInfoOfCurrentWavFile(NativeContext& context);
    void loadCurrentWavForIR(NativeContext& context);
    void loadWavFileForIR(NativeContext& context);
    void getIRLoaderCategory(NativeContext& context);
    void addIRLoaderCategory(NativeContext& context);
    void getCurrentIRLoader(NativeContext& context);
    void getIRFileListByCategory(NativeContext& context);
    void loadIrByUuid(NativeContext& context);
    void parseIrFileAndImport(NativeContext& context);
    void checkIrFileFormatByCategory(NativeContext& context);
    void checkIrFileFormatByFileList(NativeContext& context);
    void refreshIrFileList(NativeContext& context);
    void refreshAllIrFileList(NativeContext& context);
    void openIrLocation(NativeContext& context);

    // Imports into a category; ends with one alert and one notice.
    void importFiles(int categoryIndex, const juce::Array<juce::File>& files, IWebview* page);
    bool mayRead(const std::string& path) const;
    void startWorker(const std::string& name, std::function<void()> body);

    struct Worker
    {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    std::mutex workersLock;
    std::list<std::unique_ptr<Worker>> workers;
};
