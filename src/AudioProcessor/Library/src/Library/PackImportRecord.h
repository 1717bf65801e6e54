#pragma once

#include <json/json.h>

#include <cstddef>
#include <string>

// How far a pack import got, kept on disk while it runs, so that the start
// after a kill, a crash or a quit says where the import ended:
// {"file": the pack's file name, "imported", "refused", "percent",
// "state": "running" or "stopped"}. An import that reads its whole file
// leaves none.
namespace vlm::library
{
struct PackImportProgress
{
    std::string file; // the pack's file name
    std::size_t imported = 0;
    std::size_t refused = 0;
    int percent = 0;
};

// Writes the record (atomically); `stopped` marks an import a quit ended.
void writePackImportRecord(const PackImportProgress& progress, bool stopped);
void removePackImportRecord();
// The record on disk, null when there is none or it cannot be read.
Json::Value readPackImportRecord();

// Writes "name: reason" lines for the refused amps to the refusal list
// (docPath()); answers its path, "" when it could not be written.
std::string writePackRefusalList(const std::string& lines);
} // namespace vlm::library
