#include "MivoDistortion/fxMivoDistEQ.h"

#include "Common/SignedDecibelText.h"
#include "Core/Decibels.h"
#include "MivoDistortion/DesignerEqLaws.h"

namespace
{
constexpr ParameterRow kMivoDistEQKnobs[fxMivoDistEQ::Count] = {
    {nullptr, 0.5f, law::custom()},       {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},       {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},       {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()},
    {nullptr, 1.0f, designereq::kMixLaw},
};

constexpr float kCornersHz[fxMivoDistEQ::Level] = {50.0f, 120.0f, 250.0f, 500.0f, 1000.0f, 2000.0f, 4000.0f, 8000.0f};
constexpr float kMivoDistEQQ = 0.7f;
} // namespace

fxMivoDistEQ::fxMivoDistEQ() : DesignerEqFrame(kMivoDistEQKnobs, Count, Level, false)
{
    start();
}

void fxMivoDistEQ::applyParameter(int index, float x)
{
    // Every gain and the level share one range.
    const float db = designereq::levelDb(x);
    if (index == Shelf50)
        section(index).setLS(db, kCornersHz[index], kMivoDistEQQ);
    else if (index == Shelf8000)
        section(index).setHS(db, kCornersHz[index], kMivoDistEQQ);
    else if (index < Level)
        section(index).setPK(db, kCornersHz[index], kMivoDistEQQ);
    else if (index == Level)
        setLevel(dbToGain(db));
    else
        setMix(x);
}

std::wstring fxMivoDistEQ::customText(int index, float value)
{
    return signedDecibelText(designereq::levelDb(row(index).law.held(value)));
}
