#pragma once

namespace vlm
{
// The first-run copies of the bundle's factory content into the documents
// folder, each only when its target looks unseeded:
// - the factory amps and local presets when "GlobalPresets" or
//   "ModulePresets" is missing;
// - the factory impulse responses unless the library folder holds at least
//   two files at its top level (its category list and version file); the
//   folder is created first.
// A missing bundle folder is logged and copies nothing, so the next start
// tries again.
void installFactoryContentIfMissing();
} // namespace vlm
