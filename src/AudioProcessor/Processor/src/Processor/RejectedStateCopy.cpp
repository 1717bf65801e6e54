#include "Processor/RejectedStateCopy.h"

#include "Files/AtomicFile.h"

#include <string_view>

namespace vlm::processor
{
juce::File keepRejectedStateCopy(const void* data, std::size_t size, const juce::File& folder)
{
    if (data == nullptr || size == 0 || !folder.createDirectory())
        return {};
    const juce::String stamp = juce::Time::getCurrentTime().formatted("%Y%m%d-%H%M%S");
    const juce::File copy = folder.getChildFile("rejected-state-" + stamp + ".json").getNonexistentSibling(false);
    const std::string_view bytes(static_cast<const char*>(data), size);
    if (!vlm::files::writeFileAtomically(copy.getFullPathName().toStdString(), bytes))
        return {};
    return copy;
}
} // namespace vlm::processor
