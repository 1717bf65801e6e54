#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace vlm {

// Where a write to `path` lands: the file a symbolic link leads to (through
// every link), else `path` itself.
std::filesystem::path atomicWriteTarget(const std::filesystem::path& path);

// Replaces the file at `path` with `size` bytes so that a reader, a crash or
// a full disk sees the old file or the new one, never part of one: the bytes
// go to a temporary file in the target's folder, are flushed to disk, and the
// temporary file is renamed over the target. A symbolic link stays one (its
// target is replaced, or made when the link leads to no file yet); an
// existing target keeps its permissions. False, with the reason in `error`,
// when the target exists and is not a regular file, or any step fails; the
// target is then left as it was and no temporary file remains.
bool writeFileAtomically(const std::filesystem::path& path, const void* data, std::size_t size, std::string& error);

} // namespace vlm
