#include "Helper/InterruptedWritesAtStart.h"

#include "Files/InterruptedWrites.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"

#include <filesystem>

namespace vlm
{
namespace
{
// An amp's files lie three levels below the documents folder
// (GlobalPresets/<category>/<amp id>); one more for what an amp folder holds.
constexpr int kDocumentDepth = 4;
} // namespace

int clearInterruptedWritesAtStart()
{
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    const std::string appData = helper.appDataPath();
    int cleared = vlm::files::removeInterruptedWrites(helper.docPath(), kDocumentDepth);
    cleared += vlm::files::removeInterruptedWrites(appData, 1);
    // The application's settings file lies in the company folder, beside the
    // application-data folder. The maker's other programs may keep theirs
    // there too: only the temporaries of our own settings file are ours.
    cleared += vlm::files::removeInterruptedWritesOf(std::filesystem::path(appData).parent_path().string(),
                                                     {MivoAmp2Helper::settingsFileName()});
    if (cleared > 0)
        VLM_LOG(kVlmLogLog, "cleared %d entries of interrupted writes", cleared);
    return cleared;
}
} // namespace vlm
