/*
 * Supplies imports and re-scans with checkers that share their rate, depth and length limits and
 * differ only in whether a name may contain round brackets. The other helpers list a folder's
 * waves and shape what the page is told.
 */
#include "IRLoader/IrWaveChecks.h"

#include <algorithm>

namespace vlm::irloader
{
namespace
{
constexpr int64_t kMaxLengthMs = 50000;

// Each call builds a new checker. It remembers its last error, so sharing one between worker
// threads would mix up their results.
std::unique_ptr<VlmWaveFileErrorHandler> checkerWith(std::vector<char> extraNameChars)
{
    return std::make_unique<VlmWaveFileErrorHandler>(std::vector<double>{44.1, 48.0, 88.2, 96.0},
                                                     std::vector<unsigned int>{8, 16, 24, 32}, kMaxLengthMs,
                                                     std::move(extraNameChars));
}
} // namespace

std::unique_ptr<VlmWaveFileErrorHandler> importChecker()
{
    return checkerWith({});
}

std::unique_ptr<VlmWaveFileErrorHandler> rescanChecker()
{
    return checkerWith({'(', ')'});
}

juce::Array<juce::File> wavesIn(const juce::File& folder)
{
    juce::Array<juce::File> files = folder.findChildFiles(juce::File::findFiles, false, "*.wav");
    // The search promises no order of its own. Names are compared as text, so "a10.wav" comes
    // before "a2.wav".
    std::sort(files.begin(), files.end(),
              [](const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
    return files;
}

bool anyNameTooLong(const juce::Array<juce::File>& files)
{
    const auto checker = rescanChecker();
    // A file that fails for another reason is passed over, and the search stops at the first name
    // that is too long.
    for (const juce::File& file : files)
        if (!checker->checkFile(file) && checker->getLastErrorCode() == VlmWaveFileErrorHandler::kNameTooLong)
            return true;
    return false;
}

std::string leftOutAlert(const std::vector<std::string>& messages)
{
    if (messages.empty())
        return {};
    return messages.size() == 1 ? messages.front() : "There are some files format error.";
}

Json::Value reloadNotice(bool changed)
{
    Json::Value notice(Json::objectValue);
    notice["need_to_reload"] = changed ? 1 : 0;
    return notice;
}
} // namespace vlm::irloader
