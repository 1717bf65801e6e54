#pragma once

#include <json/json.h>

#include <string>
#include <string_view>

// A folder of several files replaced all at once, so that a crash or a failed
// write never leaves it holding some files of the new version and some of the
// old. The new version is built in a hidden sibling ".<name>.saving-XXXXXX"
// (seeded with a copy of the folder's files, or with another folder's whole
// tree when it replaces the folder outright); committing sets the old folder
// aside as ".<name>.old-XXXXXX", renames the new one into its place and then
// deletes the old one. A rename that fails puts the old folder back. What a
// killed process leaves behind, settleStagedFolders (InterruptedWrites.h)
// clears at the next start.
namespace vlm::files
{
// The points a commit passes, in order: the stage is complete; the old
// folder is set aside; the new one is in its place (the old not yet deleted).
enum class CommitStep
{
    staged,
    oldSetAside,
    newInPlace
};

// Tests stop a commit as a kill would: while a check is set, a commit whose
// step it accepts ends there, false, and leaves every folder as it is then
// (its stage included). Null clears it.
using CommitStopForTests = bool (*)(CommitStep step);
void setCommitStopForTests(CommitStopForTests stop);

class StagedFolder
{
public:
    // Stages a new version of `folder` (made with its parents when missing).
    explicit StagedFolder(std::string folder);
    // Stages `source`'s whole tree as the new version of `folder`; nothing of
    // the folder's own files is kept.
    StagedFolder(std::string folder, const std::string& source);
    // A stage never committed is removed.
    ~StagedFolder();
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;

    // False once anything failed; `error` says what first failed.
    bool ok() const { return error.empty(); }
    const std::string& firstError() const { return error; }

    // The path `name` has in the staged version (for writers of their own).
    std::string pathOf(const std::string& name) const;

    // Each writes one file of the staged version, replacing the copied one;
    // a failure makes the whole stage fail.
    bool write(const std::string& name, std::string_view bytes);
    bool writeJson(const std::string& name, const Json::Value& value);
    // Copies a file from elsewhere in; a missing source is no failure (false).
    bool copyIn(const std::string& source, const std::string& name);

    // Puts the staged version in the folder's place; false (the folder as it
    // was) when anything failed.
    bool commit();

private:
    bool fail(std::string why);
    bool makeStage();
    // As a kill: the stage stays for the next start to clear.
    bool abandon();
    void copyTree(const std::string& from);

    std::string folder;
    std::string staging;
    std::string error;
    bool committed = false;
};
} // namespace vlm::files
