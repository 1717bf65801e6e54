/*
 * Formats decibel values, choosing sign and decimals by range; exactly -10 falls to one decimal
 * unless the shelf version catches it first.
 */
#include "Common/SignedDecibelText.h"

#include "Core/StringFormat.h"

std::wstring signedDecibelText(float db)
{
    const double shown = db;
    if (db >= 10.0f)
        return wstringWithFormat(L"+%1.1fdB", shown);
    if (db >= 0.0f)
        return wstringWithFormat(L"+%1.2fdB", shown);
    return wstringWithFormat(db > -10.0f ? L"%1.2fdB" : L"%1.1fdB", shown);
}

std::wstring shelfDecibelText(float db)
{
    return db == -10.0f ? wstringWithFormat(L"%1.2fdB", -10.0) : signedDecibelText(db);
}
