#pragma once

#include <string>
#include <vector>

class Amp2Model;

// Numbered snapshots of the current amp: "<index>.json" in the product's
// "snap" folder, the amp document's styled JSON with the open amp's record
// added ("ampId", "ampName", "ampCategory", "ampListed"; files of older
// builds have only "ampId"). The page shows slots 0 to 7, the only ones the
// commands save and load.
namespace vlm::filesystem
{
inline constexpr int kShownSnapSlots = 8;

std::string snapFolder();
std::string snapFile(int index);

// Writes the slot's file (atomically, making the folder); true when written.
bool saveSnap(const Amp2Model& amp, int index);
// One flag per shown slot: whether its file exists.
std::vector<bool> snapStatus();
// Opens the slot's amp in `amp` (Amp2Model::replaceOpenAmp: its chain and
// face, then the record it kept, see Amp2Model::restoredRecord); false,
// logged, with the open amp as it was, when the file is missing, no JSON,
// has no "ampId" or holds no chain the amp can read.
bool loadSnap(Amp2Model& amp, int index);
} // namespace vlm::filesystem
