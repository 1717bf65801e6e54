#pragma once

#include <string>

// The flag file shared with the application: {"IsRetinaDisplay": <bool>} in
// the application-data folder, Velmora/MIVO_Amp2/.vlmmivoamp2_check_retina.
std::string retinaFlagFilePath();

// Brings the flag file in line with the display state. Leaves a file that
// already holds the state untouched, keeps other members, creates no folder,
// and reports nothing.
void updateCheckRetinaFile(bool isRetinaDisplay);
