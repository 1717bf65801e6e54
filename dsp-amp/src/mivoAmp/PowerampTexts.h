#pragma once

#include <string>

// "Tube Type: 6L6GB" ... for a power-tube choice; the tenths text for none.
std::wstring powerTubeText(int choice, float x);
// "Tube Type: 12AX7" ... for the driver row in use; the tenths text for none.
std::wstring driverTubeText(int row, float x);
