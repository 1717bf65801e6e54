#include "ampLib/mivoAmp2CabCelestion.h"

#include "Core/VectorOps.h"
#include "ampLib/CabDatabase.h"

#include <vector>

namespace
{
// Level at which every stored response is played (-14 dB), as in the other
// cabinet engine.
constexpr float kCabOutputGain = 0.2f;

// Microphone code to speaker table: the fourth microphone plays the SM57 table.
int micTable(unsigned mic)
{
    return mic == 3 ? 0 : static_cast<int>(mic);
}
} // namespace

mivoAmp2CabCelestion::mivoAmp2CabCelestion()
{
    std::vector<float> impulse(static_cast<size_t>(CabCatalog::kLength44), 0.0f);
    impulse[0] = 1.0f;
    fir.useOwned(std::move(impulse));
}

mivoAmp2CabCelestion::Choice mivoAmp2CabCelestion::choose(unsigned r, unsigned b, unsigned m) const
{
    if (r >= static_cast<unsigned>(CabCatalog::kCelestionRowCount))
        return {nullptr, workingLength};
    // With a back or microphone outside the tables the previous response is
    // converted again (for the running rate).
    const CabCelestionRow* table = m > 3 ? nullptr : CabDatabase::celestionTable(static_cast<int>(b), micTable(m));
    return {table != nullptr ? table[r].response : source, CabResponseConverter::workingLength(sampleRate, workingLength)};
}

void mivoAmp2CabCelestion::prepareType(unsigned r, unsigned b, unsigned m)
{
    const Choice c = choose(r, b, m);
    if (c.source != nullptr)
        loader.prepare(fir, c.source, sampleRate, c.length);
}

void mivoAmp2CabCelestion::setType(unsigned r, unsigned b, unsigned m)
{
    row = r;
    back = b;
    mic = m;
    status = r != 0;
    if (r >= static_cast<unsigned>(CabCatalog::kCelestionRowCount))
        return;
    const Choice c = choose(r, b, m);
    source = c.source;
    if (source == nullptr)
        return;
    workingLength = c.length;
    loader.load(fir, source, sampleRate, workingLength);
}

const char* mivoAmp2CabCelestion::getName() const
{
    const CabCelestionRow* table =
        mic > 3 ? nullptr : CabDatabase::celestionTable(static_cast<int>(back), micTable(mic));
    if (table == nullptr || row >= static_cast<unsigned>(CabCatalog::kCelestionRowCount))
        return "No Celestion Data";
    return table[row].name;
}

void mivoAmp2CabCelestion::setFirLength(int n)
{
    fir.setLength(n);
}

void mivoAmp2CabCelestion::vDSP_Process(const float* in, float* out, int n)
{
    if (n <= 0)
        return;
    float level;
    if (status)
    {
        level = fir.process(in, out, n);
    }
    else
    {
        if (in != out)
            vops::copy(in, out, n);
        level = fir.currentLevel();
    }
    vops::scale(out, level * kCabOutputGain, out, n);
}
