#pragma once

#include "Core/DecoratorFx.h"

// The registered tonestack block ("mivo.tonestack"): owns one mivoTonestack
// and renumbers its parameters so that each type code exposes only the
// controls it uses, in a fixed order. Outer parameter 0 is the type code;
// outer parameters 1.. map through the type's row of MappingTables. Documents,
// presets and the page address the block through this numbering.
class mivoTonestackReorderParameter : public DSPLib::DecoratorFx
{
public:
    mivoTonestackReorderParameter();

    void setParameter(int index, float value) override;
    void prepareParameter(int index, float value) override;
    // Not the type: it moves the numbering, which the editing side reads.
    bool isLightParameter(int index) override;
    float getParameter(int index) override;
    std::wstring getParameterText(int index) override;
    int getNumParameters() override;

private:
    // Inner index of outer parameter `index`, or -1 outside 0..count.
    int innerIndex(int index) const;

    const int* row; // the current MappingTables row
};
