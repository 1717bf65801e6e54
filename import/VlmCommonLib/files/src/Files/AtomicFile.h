#pragma once

#include <json/json.h>

#include <string>
#include <string_view>

// Writing a whole file so that a crash, a full disk or a power cut never
// leaves a half-written document: the bytes go to a hidden temporary file in
// the same folder, which is flushed to disk and then renamed over the target.
// The folder must exist; nothing here creates one. A symbolic link stays one:
// the file it leads to (through every link) is what gets replaced.
namespace vlm::files
{
// Where a write to `path` lands: the file a symbolic link leads to (link by
// link, a relative link read from its own folder), else `path` itself.
std::string atomicWriteTarget(const std::string& path);

// Writes `bytes` to `path` atomically. A target that exists and is not a
// regular file (a folder, a device, a loop of links) is refused. On failure
// the previous file (if any) is unchanged, no temporary file is left and
// `error` (when given) says why.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// The value's styled JSON text, written as writeFileAtomically does.
bool writeJsonFileAtomically(const Json::Value& value, const std::string& path, std::string* error = nullptr);

// The two halves of writeFileAtomically, apart so that tests can stop a writer
// between them. The first answers the temporary file's path, or "" on failure.
std::string writeTemporaryBeside(const std::string& path, std::string_view bytes, std::string& error);
bool replaceWithTemporary(const std::string& temporary, const std::string& path, std::string& error);

// Makes the renames inside a folder durable (an fsync of the folder).
void syncFolder(const std::string& folder);

// Tests make writes fail as a full disk would: while a check is set, a write
// whose target path it accepts fails before anything is written. Null clears it.
using WriteFailureForTests = bool (*)(const std::string& path);
void setWriteFailureForTests(WriteFailureForTests check);
} // namespace vlm::files
