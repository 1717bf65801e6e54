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
// Reads the slot back into `amp` (its "ampId", the whole document, then the
// record, see Amp2Model::restoreOpenAmp); false, logged, when the file is
// missing, no JSON, has no "ampId" or holds no chain the amp can read.
bool loadSnap(Amp2Model& amp, int index);
} // namespace vlm::filesystem
