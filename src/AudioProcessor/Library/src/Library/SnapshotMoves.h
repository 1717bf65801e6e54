#pragma once

#include <string>

// A move gives an amp a new id (PresetManager::moveAmp). The quick snapshots
// of it follow it, as the open amp does: each one whose record names the old
// id names the new id and category, so it opens as the listed amp.
namespace vlm::library
{
// Answers how many snapshots were rewritten.
int followMoveInSnapshots(const std::string& ampId, const std::string& newId, const std::string& category);
} // namespace vlm::library
