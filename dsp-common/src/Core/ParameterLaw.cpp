/*
 * Turns a normalised parameter value into a choice index, a switch state or display text, as the
 * law's kind and rule direct.
 */
#include "Core/ParameterLaw.h"

#include "Core/StringFormat.h"

#include <cmath>

int ParameterLaw::choice(float x) const
{
    // Written as a negated comparison so that NaN also gives the first choice.
    if (count <= 1 || !(x > 0.0f))
        return 0;
    if (x >= 1.0f)
        return count - 1;
    // Rounds to the nearest of count - 1 equal steps: with 5 choices, 0.3 becomes 1.2 and picks
    // index 1.
    return static_cast<int>(std::lround(x * static_cast<float>(count - 1)));
}

bool ParameterLaw::isOn(float x) const
{
    switch (rule)
    {
    case SwitchRule::Above: return x > limit;
    case SwitchRule::AtLeast: return x >= limit;
    case SwitchRule::NonZero: return x != 0.0f;
    case SwitchRule::Sided: return x > limit;
    }
    return false;
}

std::wstring tenthsText(float x)
{
    // Texts are formed from the float arithmetic the page has always shown.
    return wstringWithFormat(L"%1.1f", static_cast<double>(x * 10.0f));
}

std::wstring lawText(const ParameterLaw& law, float x)
{
    switch (law.kind)
    {
    case LawKind::Linear:
        return wstringWithFormat(L"%1.*f%ls", law.decimals, static_cast<double>(law.value(x)), law.unit);
    case LawKind::Choices: return law.words != nullptr && law.count > 0 ? law.words[law.choice(x)] : L"";
    case LawKind::Switch:
        // Exactly at the limit a Sided switch is on neither side, so the number is shown instead.
        if (law.rule == SwitchRule::Sided && x == law.limit)
            return tenthsText(x);
        return law.isOn(x) ? law.on : law.off;
    case LawKind::Custom: break;
    }
    return {};
}
