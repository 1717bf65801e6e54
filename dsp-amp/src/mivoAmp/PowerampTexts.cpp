/*
 * Looks up a tube's display text by index, falling back to x's tenths text when the index is
 * outside the table.
 */
#include "mivoAmp/PowerampTexts.h"

#include "Core/ParameterLaw.h"
#include "mivoAmp/PowerampTables.h"
#include "mivoAmp/PreampTables.h"

std::wstring powerTubeText(int choice, float x)
{
    if (choice < 0 || choice >= kPowerTubeCount)
        return tenthsText(x);
    return kPowerTubes[choice].text;
}

std::wstring driverTubeText(int row, float x)
{
    if (row < 0 || row >= kPreampTubeCount)
        return tenthsText(x);
    // The prefix is joined here, whereas the kPowerTubes texts already contain it.
    return std::wstring(L"Tube Type: ") + kPreampTubes[row].name;
}
