#pragma once

#include <string>
#include <vector>

// What a process killed in the middle of a write leaves behind: the hidden
// temporary files of atomic writes (".<name>.tmp-XXXXXX", AtomicFile.h), the
// staged and set-aside folders of StagedFolder (".<name>.saving-XXXXXX",
// ".<name>.old-XXXXXX"), the factory copies older builds restored through
// (".<name>.restoring"), an impulse response being imported (".import.tmp")
// and JUCE's temporary beside a log being trimmed ("<name>_temp<hex>.log").
namespace vlm::files
{
// Clears them from `root` and the folders below it, `depth` levels down. A
// set-aside folder or restore copy whose folder is missing (killed between
// the delete or rename and the rename into place) is put back in its place;
// every other such entry is removed. Nothing else is touched. Answers how
// many entries were removed or put back.
int removeInterruptedWrites(const std::string& root, int depth);

// In a folder other programs share (the maker's settings folder): only the
// temporary files atomic writes to the named files of this program leave
// (".<name>.tmp-XXXXXX"), none of the other names above, which another
// program could use as well, and nothing below the folder.
int removeInterruptedWritesOf(const std::string& folder, const std::vector<std::string>& names);
} // namespace vlm::files
