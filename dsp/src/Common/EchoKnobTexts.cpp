/*
 * Formats a balance position and a shelf gain as display text, keeping no state.
 */
#include "Common/EchoKnobTexts.h"

#include "Common/SignedDecibelText.h"
#include "Core/StringFormat.h"

std::wstring echoBalanceText(float x)
{
    const int amount = static_cast<int>((x < 0.5f ? 0.5f - x : x - 0.5f) * 100.0f);
    // Truncation leaves offsets under one hundredth without a side letter: 0.495 gives 0.5, cut to
    // 0, while 0.25 reads "25L".
    if (amount == 0)
        return L"0";
    return wstringWithFormat(x < 0.5f ? L"%dL" : L"%dR", amount);
}

std::wstring shelfDecibelText(float db)
{
    return db == -10.0f ? wstringWithFormat(L"%1.2fdB", -10.0) : signedDecibelText(db);
}
