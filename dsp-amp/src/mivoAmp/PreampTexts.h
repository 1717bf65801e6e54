#pragma once

#include <string>

// "Tube Type: 12AX7" for the selected row; a value that selects no tube shows
// the tube that stays in use.
std::wstring preampTubeText(int selectedRow, int rowInUse);
// "Tube Stage: N".
std::wstring preampStageText(int stages);
