#include "App/SettingsStore.h"

#include "Files/AtomicFile.h"
#include "Files/DamagedFile.h"
#include "Files/WholeFile.h"
#include "Log/VlmLog.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace vlm::app
{
namespace fs = std::filesystem;

namespace
{
juce::PropertiesFile::Options withoutJuceSaving(juce::PropertiesFile::Options options)
{
    options.doNotSave = true;
    return options;
}

bool writable(const fs::path& path)
{
    return ::access(path.c_str(), W_OK) == 0;
}

// The properties as JUCE's own XML form has them: a VALUE per key, holding
// XML as a child element and anything else as its "val" attribute.
std::string settingsXml(juce::PropertiesFile& properties)
{
    juce::XmlElement doc("PROPERTIES");
    const juce::StringPairArray& all = properties.getAllProperties();
    for (int i = 0; i < all.size(); ++i)
    {
        auto* value = doc.createNewChildElement("VALUE");
        value->setAttribute("name", all.getAllKeys()[i]);
        if (auto child = juce::parseXML(all.getAllValues()[i]))
            value->addChildElement(child.release());
        else
            value->setAttribute("val", all.getAllValues()[i]);
    }
    return doc.toString().toStdString();
}
} // namespace

SettingsStore::SettingsStore(const juce::PropertiesFile::Options& options) : path(options.getDefaultFile())
{
    const std::string target = vlm::files::atomicWriteTarget(path.getFullPathName().toStdString());
    std::string bytes;
    const bool regular = vlm::files::readWholeFile(target, bytes);
    original.replaceAll(bytes.data(), bytes.size());
    // A named pipe or a device in the file's place is never opened (a pipe
    // would hold the start for ever): the settings start empty, and it is
    // said, as for a file that cannot be read.
    const bool special = vlm::files::isSpecialFile(target);
    properties = std::make_unique<juce::PropertiesFile>(special ? juce::File() : path, withoutJuceSaving(options));
    unreadable = special || (regular && !properties->isValidFile());
}

std::optional<std::string> SettingsStore::writeProblem() const
{
    const fs::path target = vlm::files::atomicWriteTarget(path.getFullPathName().toStdString());
    std::error_code code;
    const fs::file_status status = fs::status(target, code);
    if (fs::is_directory(status))
        return "the settings file " + target.string() + " is a folder";
    if (fs::exists(status) && !fs::is_regular_file(status))
        return "the settings file " + target.string() + " is not a regular file";
    // The nearest folder that exists must be one, and writable, for the
    // missing folders and the temporary file to be made.
    fs::path folder = target.parent_path();
    while (!folder.empty() && !fs::exists(fs::symlink_status(folder, code)) && folder != folder.root_path())
        folder = folder.parent_path();
    if (!fs::is_directory(folder, code))
        return folder.string() + " is a file, not a folder: the settings cannot be saved in it";
    if (!writable(folder))
        return "the settings folder " + folder.string() + " is read-only";
    if (fs::exists(status) && !writable(target))
        return "the settings file " + target.string() + " is read-only";
    return std::nullopt;
}

juce::File SettingsStore::keepCopyOfOriginal(const juce::File& folder) const
{
    if (original.isEmpty() || !folder.createDirectory())
        return {};
    const juce::String stamp = juce::Time::getCurrentTime().formatted("%Y%m%d-%H%M%S");
    const juce::File copy =
        folder.getChildFile("unreadable-settings-" + stamp + ".settings").getNonexistentSibling(false);
    std::string error;
    if (!vlm::files::writeFileAtomically(
            copy.getFullPathName().toStdString(),
            std::string_view(static_cast<const char*>(original.getData()), original.getSize()), &error))
        return {};
    return copy;
}

bool SettingsStore::save(std::string& error)
{
    if (const auto problem = writeProblem())
    {
        error = *problem;
        return false;
    }
    const fs::path target = vlm::files::atomicWriteTarget(path.getFullPathName().toStdString());
    std::error_code code;
    fs::create_directories(target.parent_path(), code);
    const std::string text = settingsXml(*properties);
    if (!vlm::files::writeFileAtomically(path.getFullPathName().toStdString(), text, &error))
        return false;
    properties->setNeedsToBeSaved(false);
    return true;
}

void reportSettingsProblem(const std::string& message)
{
    VLM_LOG(kVlmLogError, "%s", message.c_str());
    std::fprintf(stderr, "MIVO AMP 2: %s\n", message.c_str());
    std::fflush(stderr);
    // The page shows it once it is there, as it does for the other settings.
    std::string sentence = message;
    if (!sentence.empty())
        sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    vlm::files::keepDocumentNotice(sentence + ".");
}
} // namespace vlm::app
