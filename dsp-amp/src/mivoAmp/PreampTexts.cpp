/*
 * Builds the display texts of the tube and stage switches.
 */
#include "mivoAmp/PreampTexts.h"

#include "Core/StringFormat.h"
#include "mivoAmp/PreampTables.h"

std::wstring preampTubeText(int selectedRow, int rowInUse)
{
    // Row 5 or -1 falls back to rowInUse; if that is out of range too, the label stands alone.
    const int row = selectedRow >= 0 && selectedRow < kPreampTubeCount ? selectedRow : rowInUse;
    if (row < 0 || row >= kPreampTubeCount)
        return L"Tube Type: ";
    return std::wstring(L"Tube Type: ") + kPreampTubes[row].name;
}

std::wstring preampStageText(int stages)
{
    return wstringWithFormat(L"Tube Stage: %d", stages);
}
