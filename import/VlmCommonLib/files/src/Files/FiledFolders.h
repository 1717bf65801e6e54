#pragma once

#include <functional>
#include <string>

// The folders of items a batch writer files (a pack import's amps): each is
// written under ".<id>.filing", renamed ".<id>.filed" once every file of it
// is there, and takes its own name only after the list that names it is on
// disk. So a kill or a power cut leaves every item either listed or not on
// disk: at the next start, settleFiledFolders puts a filed item the list
// names into its place and removes every other one of these names.
namespace vlm::files
{
std::string filingFolderName(const std::string& id);
std::string filedFolderName(const std::string& id);

// Flushes what was written on the file system of `folder` to disk, so that
// the filed items are whole before a list names them.
void syncFileSystemOf(const std::string& folder);

// In one category folder: ".<id>.filed" whose id `listed` accepts and whose
// own folder is missing goes into its place; every other ".<id>.filing" and
// ".<id>.filed" (ids of upper-case UUID form only) is removed. Answers how
// many entries were put in place or removed.
int settleFiledFolders(const std::string& folder, const std::function<bool(const std::string& id)>& listed);
} // namespace vlm::files
