#pragma once

#include "Files/InterruptedWrites.h"

// What a killed run left half written, cleared before anything reads the
// program's folders (Files/InterruptedWrites.h). Only the folders the program
// makes are looked into, each for the temporaries its own writers leave
// there: the documents folder's own files, the amp library (its category
// folders and amp folders), the block presets, the impulse-response library's
// categories, the device backups and dumps, the quick snapshots; the
// application-data folder with the logs; and the settings file's own folder.
// A folder of the player's, anywhere, is never entered.
namespace vlm
{
// `isPresetFolder` says which folder names of the block presets are blocks'
// (besides the factory's). Answers how many entries were removed or put back,
// and logs it.
int clearInterruptedWritesAtStart(const vlm::files::OwnName& isPresetFolder);

// The amp library's part of the above.
int clearInterruptedAmpLibraryWrites();
} // namespace vlm
