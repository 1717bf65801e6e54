/*
 * Saves rejected state bytes under a name made from the current time, then trims the folder to the
 * newest copies. The age of a copy is judged by its name alone, so the naming and the sorting have
 * to agree.
 */
#include "Processor/RejectedStateCopy.h"

#include "Files/AtomicFile.h"

#include <algorithm>
#include <string_view>

namespace vlm::processor
{
namespace
{
// "rejected-state-<stamp>.json", or with "_<n>" after the stamp, n above every
// number that stamp has: names sort in the order the copies were made.
juce::File newCopyIn(const juce::File& folder, const juce::String& stamp)
{
    const juce::String base = "rejected-state-" + stamp;
    // The name without a number counts as 1, so the second copy within the same second gets "_2".
    int highest = folder.getChildFile(base + ".json").exists() ? 1 : 0;
    // Takes the maximum because the listing comes in no set order. With "_2" and "_4" present the
    // next is "_5": filling the gap would make the new copy sort as an older one.
    for (const juce::File& file : folder.findChildFiles(juce::File::findFiles, false, base + "_*.json"))
        highest =
            std::max(highest, file.getFileNameWithoutExtension().fromLastOccurrenceOf("_", false, false).getIntValue());
    return folder.getChildFile(highest == 0 ? base + ".json" : base + "_" + juce::String(highest + 1) + ".json");
}

// Deletes all but the newest copies in the folder.
void removeOldRejectedStateCopies(const juce::File& folder)
{
    juce::Array<juce::File> copies = folder.findChildFiles(juce::File::findFiles, false, "rejected-state-*.json");
    if (copies.size() <= kKeptRejectedStateCopies)
        return;
    // Newest first. The natural comparison reads digits as numbers, so "_10" counts as newer than
    // "_2".
    std::sort(copies.begin(), copies.end(), [](const juce::File& a, const juce::File& b) {
        return a.getFileName().compareNatural(b.getFileName()) > 0;
    });
    // With seven copies, those at index 5 and 6 are deleted.
    for (int i = kKeptRejectedStateCopies; i < copies.size(); ++i)
        copies.getReference(i).deleteFile();
}
} // namespace

juce::File keepRejectedStateCopy(const void* data, std::size_t size, const juce::File& folder)
{
    // Empty input returns before the folder would be created.
    if (data == nullptr || size == 0 || !folder.createDirectory())
        return {};
    const juce::String stamp = juce::Time::getCurrentTime().formatted("%Y%m%d-%H%M%S");
    const juce::File copy = newCopyIn(folder, stamp);
    const std::string_view bytes(static_cast<const char*>(data), size);
    if (!vlm::files::writeFileAtomically(copy.getFullPathName().toStdString(), bytes))
        return {};
    // Runs only after a successful write, so a failed one costs no older copy.
    removeOldRejectedStateCopies(folder);
    return copy;
}
} // namespace vlm::processor
