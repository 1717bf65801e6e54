#include "EditorFixture.h"

#include "IpcTestPeer.h"
#include "Webview/NativeHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace editor_test_home
{
// The processor writes its log into the product's folders and takes the log
// folder once per process, so the whole program runs with HOME and the XDG
// folders in one temporary folder and the resources of this build.
class EditorEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        home = std::make_unique<ScopedTempHome>();
        ipc_test::useRuntimeFolderIn(*home); // the editor's command socket
#ifdef MIVO_RESOURCES_DIR
        home->set(kBundlePathVariable, std::filesystem::path(MIVO_RESOURCES_DIR));
#else
        // A build without the application (sanitizer builds): an empty bundle.
        std::filesystem::create_directories(home->path() / "bundle");
        home->set(kBundlePathVariable, home->path() / "bundle");
#endif
    }
    void TearDown() override { home.reset(); }
    std::unique_ptr<ScopedTempHome> home;
};

EditorEnvironment* const environment = [] {
    auto* installed = new EditorEnvironment();
    ::testing::AddGlobalTestEnvironment(installed); // gtest owns it
    return installed;
}();
} // namespace editor_test_home

const std::filesystem::path& editorTestHome()
{
    return editor_test_home::environment->home->path();
}
