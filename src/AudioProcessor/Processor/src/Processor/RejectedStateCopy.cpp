#include "Processor/RejectedStateCopy.h"

#include "utility/AtomicFileWrite.h"

namespace vlm::processor
{
juce::File keepRejectedStateCopy(const void* data, std::size_t size, const juce::File& folder)
{
    if (data == nullptr || size == 0 || !folder.createDirectory())
        return {};
    const juce::String stamp = juce::Time::getCurrentTime().formatted("%Y%m%d-%H%M%S");
    const juce::File copy = folder.getChildFile("rejected-state-" + stamp + ".json").getNonexistentSibling(false);
    std::string error;
    if (!vlm::writeFileAtomically(copy.getFullPathName().toStdString(), data, size, error))
        return {};
    return copy;
}
} // namespace vlm::processor
