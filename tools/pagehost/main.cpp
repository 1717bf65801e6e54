// mivo_page_host <Resources folder> <bridge shim>: the application headless
// for the browser tests, on a fresh temporary home. Prints "port <n>" once it
// serves on http://127.0.0.1:<n>/; ends when its standard input closes or on
// SIGTERM, removing the home.
#include "PageHost/PageHost.h"
#include "ScopedTempHome.h"
#include "Webview/NativeHelpers.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace
{
int stopPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto ignored = ::write(stopPipe[1], &byte, 1);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: mivo_page_host <Resources folder> <bridge shim>\n";
        return 2;
    }
    const std::filesystem::path resources = std::filesystem::absolute(argv[1]);
    ScopedTempHome home;
    home.set(kBundlePathVariable, resources);

    if (::pipe(stopPipe) != 0)
        return 1;
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    std::signal(SIGPIPE, SIG_IGN);

    int code = 0;
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        pagehost::PageHost host(resources / "HTML", argv[2]);
        if (!host.start())
        {
            std::cerr << "mivo_page_host: cannot listen on 127.0.0.1\n";
            code = 1;
        }
        else
        {
            std::cout << "port " << host.port() << std::endl;
            // Standard input closing (the test runner went) or a signal ends the loop.
            std::thread stdinWatch([] {
                char byte;
                while (::read(STDIN_FILENO, &byte, 1) > 0)
                {
                }
                onSignal(0);
            });
            stdinWatch.detach();
            std::thread stopWatch([] {
                char byte;
                [[maybe_unused]] const auto ignored = ::read(stopPipe[0], &byte, 1);
                juce::MessageManager::getInstance()->stopDispatchLoop();
            });
            juce::MessageManager::getInstance()->runDispatchLoop();
            stopWatch.join();
            host.stop();
        }
    }
    return code;
}
