/*
 * Gives a file its place in a folder by hard-linking it to the first free name, so that claiming a
 * name is one step that fails if the name is taken. Copy and move share the same search and differ
 * in what they link and then delete: a temporary copy, or the original under its old name.
 */
#include "IRLoader/IrFilePlacement.h"

#include "Log/VlmLog.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace vlm::irfiles
{
namespace
{
// More than any folder holds; ends the search on a folder that refuses every name.
constexpr int kMaxNumberedTries = 10000;

// link() never replaces an existing name: EEXIST tells the name is taken.
enum class Placed
{
    Done,
    Taken,
    Failed,
};

// Only a taken name is worth another try. Another error, such as a link across file systems, ends
// the search.
Placed linkTo(const juce::File& from, const juce::File& to)
{
    if (::link(from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0)
        return Placed::Done;
    return errno == EEXIST ? Placed::Taken : Placed::Failed;
}

template <class Place>
juce::File placeUnderFreeName(const juce::File& folder, const std::string& name, Place place)
{
    std::string candidate = name;
    for (int i = 0; i < kMaxNumberedTries; ++i, candidate = nextNumberedName(candidate))
    {
        const juce::File target = folder.getChildFile(juce::String::fromUTF8(candidate.c_str()));
        // This check merely saves a link call. A file that appears between it and the link is
        // still caught, as Taken, and the loop goes on to the next number.
        if (target.exists())
            continue;
        switch (place(target))
        {
            case Placed::Done: return target;
            case Placed::Taken: continue;
            case Placed::Failed: return {};
        }
    }
    return {};
}
} // namespace

std::string nextNumberedName(const std::string& name)
{
    // A leading dot is no extension: ".wav" becomes ".wav(2)".
    const std::size_t dot = name.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    long number = 2;
    const std::size_t open = stem.find_last_of('(');
    if (open != std::string::npos && stem.size() > open + 2 && stem.back() == ')')
    {
        const std::string digits = stem.substr(open + 1, stem.size() - open - 2);
        // For "a(2).wav" the digits are "2", so the stem shrinks to "a" and the number becomes 3.
        // At most eight digits are read, which keeps the sum within a long; a longer number, like
        // text in brackets, stays in the stem and "(2)" follows it.
        if (digits.size() < 9 && digits.find_first_not_of("0123456789") == std::string::npos)
        {
            number = std::strtol(digits.c_str(), nullptr, 10) + 1;
            stem.erase(open);
        }
    }
    return stem + "(" + std::to_string(number) + ")" + extension;
}

juce::File copyUnderFreeName(const juce::File& source, const juce::File& folder, const std::string& name)
{
    // The temporary file lies in the target folder because a hard link cannot cross file systems.
    // Its ".tmp" ending keeps it out of a search for "*.wav".
    const juce::File temporary = folder.getNonexistentChildFile(".import", ".tmp", false);
    if (!source.copyFileTo(temporary))
    {
        VLM_LOG(kVlmLogError, "copying %s into %s failed", source.getFullPathName().toRawUTF8(),
                folder.getFullPathName().toRawUTF8());
        temporary.deleteFile();
        return {};
    }
    const juce::File copy = placeUnderFreeName(folder, name, [&](const juce::File& target) { return linkTo(temporary, target); });
    // Removed whether or not a name was found; after a successful link the data lives on under the
    // final name.
    temporary.deleteFile();
    if (copy == juce::File())
        VLM_LOG(kVlmLogError, "no free name for %s in %s", name.c_str(), folder.getFullPathName().toRawUTF8());
    return copy;
}

juce::File moveUnderFreeName(const juce::File& file, const juce::File& folder, const std::string& name)
{
    // The file's own name counts as taken: moving "a.wav" within its folder under that same name
    // gives "a(2).wav". Linking before deleting means the file has a name at every moment.
    const juce::File moved = placeUnderFreeName(folder, name, [&](const juce::File& target) { return linkTo(file, target); });
    if (moved == juce::File())
    {
        VLM_LOG(kVlmLogError, "moving %s into %s failed", file.getFullPathName().toRawUTF8(),
                folder.getFullPathName().toRawUTF8());
        return {};
    }
    if (!file.deleteFile())
    {
        // Both names lead to the file now; keep the original, drop the new one.
        moved.deleteFile();
        return {};
    }
    return moved;
}
} // namespace vlm::irfiles
