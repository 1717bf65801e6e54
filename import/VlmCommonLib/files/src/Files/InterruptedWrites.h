#pragma once

#include <functional>
#include <string>
#include <vector>

// What a process killed in the middle of a write leaves behind, by the exact
// forms this program's writers give it. Each call looks into one folder only,
// never below it: the caller names the folders the program itself made, so a
// folder of the player's, whatever its names, is never entered.
namespace vlm::files
{
// Which names of a folder's entries are the program's own.
using OwnName = std::function<bool(const std::string& name)>;

// The hidden temporary files atomic writes leave (".<name>.tmp-XXXXXX",
// AtomicFile.h) for the files `ours` accepts.
int removeAtomicTemporaries(const std::string& folder, const OwnName& ours);

// In a folder other programs share (the maker's settings folder): the
// temporaries of the named files only.
int removeInterruptedWritesOf(const std::string& folder, const std::vector<std::string>& names);

// The staged and set-aside folders of StagedFolder (".<name>.saving-XXXXXX",
// ".<name>.old-XXXXXX") and the restore copies older builds made
// (".<name>.restoring", with a number when that was taken) of the folders
// `ours` accepts. A set-aside folder or restore copy whose folder is missing
// (killed between the delete or rename and the rename into place) is put back
// in its place; every other one is removed.
int settleStagedFolders(const std::string& folder, const OwnName& ours);

// The copy an impulse-response import makes before it names the file
// (".import.tmp", ".import2.tmp", ...).
int removeImportTemporaries(const std::string& folder);

// The temporary JUCE writes beside a log being trimmed
// ("<stem>_temp<hex>.log", a number after it when that was taken) for the
// named logs' stems.
int removeLogTrimTemporaries(const std::string& folder, const std::vector<std::string>& stems);
} // namespace vlm::files
