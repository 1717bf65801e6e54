/*
 * Forms the text shown for a knob value: the table row picks a number format or a switch, and the
 * switch's rule picks one of its two words. The results depend on the arguments alone, and scaling
 * is done in float before the value is widened for the formatter.
 */
#include "mivoAmp/AmpParameterText.h"

#include "Core/StringFormat.h"

namespace
{
// Texts are formed from the float arithmetic the page has always shown.
double tenths(float x)
{
    return static_cast<double>(x * 10.0f);
}
} // namespace

std::wstring ampTenthsText(float x)
{
    return wstringWithFormat(L"%1.1f", tenths(x));
}

bool ampSwitchIsOn(const AmpSwitchText& words, float x)
{
    switch (words.rule)
    {
    case AmpSwitchRule::Above: return x > words.limit;
    case AmpSwitchRule::AtLeast: return x >= words.limit;
    case AmpSwitchRule::NonZero: return x != 0.0f;
    case AmpSwitchRule::Sided: return x > words.limit;
    }
    return false;
}

std::wstring ampParameterText(const AmpParameter& row, float x)
{
    switch (row.text)
    {
    case AmpText::Tenths: return ampTenthsText(x);
    case AmpText::TenthsPlusOne: return wstringWithFormat(L"%1.1f", static_cast<double>(x * 10.0f + 1.0f));
    case AmpText::NinthsPlusOne: return wstringWithFormat(L"%1.1f", static_cast<double>(x * 9.0f + 1.0f));
    case AmpText::Thousandths: return wstringWithFormat(L"%1.3f", static_cast<double>(x));
    case AmpText::DbOf30: return wstringWithFormat(L"%1.2fdB", static_cast<double>(x * 30.0f - 15.0f));
    case AmpText::DbOf12: return wstringWithFormat(L"%1.1fdB", static_cast<double>(x * 12.0f - 6.0f));
    case AmpText::Switch:
        // Sided has three outcomes: with a limit of 0.5, exactly 0.5 shows 5.0, 0.6 the on word
        // and 0.4 the off word.
        if (row.words.rule == AmpSwitchRule::Sided && x == row.words.limit)
            return ampTenthsText(x);
        return ampSwitchIsOn(row.words, x) ? row.words.on : row.words.off;
    case AmpText::Custom: break;
    }
    // Custom rows end here; AmpBlockFrame::getParameterText sends them to customText instead.
    return {};
}
