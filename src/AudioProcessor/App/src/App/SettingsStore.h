#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>
#include <string>

namespace vlm::app
{
// The application's settings file, read once at start and written once at
// quit, whole and atomically (temporary file in the target's folder, then a
// rename; a symbolic link stays one and its target is replaced). JUCE's own
// saving is switched off: it would write over a link and delete before it
// renames.
class SettingsStore
{
public:
    explicit SettingsStore(const juce::PropertiesFile::Options& options);

    juce::PropertiesFile& settings() { return *properties; }
    // The file as configured (perhaps a link).
    const juce::File& file() const { return path; }

    // The file exists but could not be read: the settings start empty, and
    // the file as it was is still on disk until the next save. A named pipe
    // or a device at the path counts so too, and is never opened.
    bool wasUnreadable() const { return unreadable; }

    // Why a save would fail, as far as can be seen now: the path or its
    // folder is no folder, or is read-only. Nothing when saving looks possible.
    std::optional<std::string> writeProblem() const;

    // Copies the file as it was read at start into `folder`
    // ("unreadable-settings-<time>.settings"); the copy, or no file when there
    // was nothing to copy or the copy failed.
    juce::File keepCopyOfOriginal(const juce::File& folder) const;

    // Writes every setting; false with the reason in `error`. Never removes
    // what is at the path when it fails.
    bool save(std::string& error);

private:
    juce::File path;
    std::unique_ptr<juce::PropertiesFile> properties;
    juce::MemoryBlock original; // the bytes read at start
    bool unreadable = false;
};

// Says a problem with the saved settings once, in the log, on standard error
// and on the page (an alert after its next command, Files/DamagedFile.h).
void reportSettingsProblem(const std::string& message);
} // namespace vlm::app
