/*
 * Plays a cabinet either as a converted response through the FIR or as a cascade of filter
 * sections, and can add corrections for the back and the rear microphone. The message thread picks
 * the row, loads the FIR and publishes filter settings; vDSP_Process reads one set of settings per
 * block and branches on its source. setType records whether the row has a closed back, and
 * setCabBack compares against that, so setCabBack has to follow setType for the correction to fit
 * the new row.
 */
#include "ampLib/mivoAmp2CabSim.h"

#include "Core/VectorOps.h"
#include "ampLib/CabDatabase.h"

#include <vector>

namespace
{
// Level at which every stored response is played (-14 dB): the unit-energy
// responses lift their pass band by 6-8 dB, and two microphones add up.
constexpr float kCabOutputGain = 0.2f;

struct Collection
{
    const CabDatabaseRow* rows;
    unsigned count;
};

// Kind 1 has no stored responses, as it names the filter voicings, so it falls to the empty
// collection like any unknown kind.
Collection collectionOfKind(unsigned kind)
{
    switch (kind)
    {
    case 0: return {s_CabDatabase_44, CabCatalog::kMainRowCount};
    case 2: return {s_CabKind2Database_44, CabCatalog::kKind2RowCount};
    case 3: return {s_CabKind3Database_44, CabCatalog::kKind3RowCount};
    case 4: return {s_CabOthersDatabase_44, CabCatalog::kKind4RowCount};
    default: return {nullptr, 0};
    }
}

// n must be at least 1, because the first element is written without a check.
std::vector<float> unitImpulse(int n)
{
    std::vector<float> v(static_cast<size_t>(n), 0.0f);
    v[0] = 1.0f;
    return v;
}
} // namespace

mivoAmp2CabSim::mivoAmp2CabSim()
{
    // A single 1 followed by zeros passes the signal unchanged, so the FIR has valid taps before
    // the first response is loaded.
    fir.useOwned(unitImpulse(CabCatalog::kLength44));
}

void mivoAmp2CabSim::setType(unsigned src, unsigned t, unsigned k)
{
    source = src;
    type = t;
    kind = k;
    // Type 0 of kind 0 is the off position. Type 0 of another kind is a real row: type 0 with kind
    // 2 gives status true.
    status = t != 0 || k != 0;
    // Published before the row is checked, so the audio thread follows the new source and status
    // even when the row turns out to be invalid and the earlier response or voicing stays.
    publishDesign(settings, [&](Settings& s) {
        s.source = src;
        s.status = status;
    });

    if (src == 1)
    {
        if (k != 1 || t >= static_cast<unsigned>(kCabIIRVoicingCount))
            return;
        closed = s_CabIIRDatabase_44[t].closed;
        const VoicingCoeffs designed = designCabVoicing(static_cast<int>(t), sampleRate);
        publishDesign(settings, [&](Settings& s) { s.voicing = designed; });
        return;
    }
    if (src != 0)
        return;
    const Collection c = collectionOfKind(k);
    if (c.rows == nullptr || t >= c.count)
        return;
    closed = c.rows[t].closed;
    loadResponse(c.rows[t].response);
}

// Stores the working length it computes, whereas prepareType computes it from the same inputs
// without storing it. The two lengths therefore agree, and the prepared result is found, as long
// as the rate and the stored length have not changed in between.
void mivoAmp2CabSim::loadResponse(const float* response)
{
    workingLength = CabResponseConverter::workingLength(sampleRate, workingLength);
    loader.load(fir, response, sampleRate, workingLength);
}

// Repeats the row choice of setType for source 0. The two must stay in step, or prepareType would
// convert a response that the load does not ask for.
const float* mivoAmp2CabSim::responseOf(unsigned src, unsigned t, unsigned k)
{
    if (src != 0)
        return nullptr;
    const Collection c = collectionOfKind(k);
    return c.rows != nullptr && t < c.count ? c.rows[t].response : nullptr;
}

void mivoAmp2CabSim::prepareType(unsigned src, unsigned t, unsigned k)
{
    if (const float* response = responseOf(src, t, k))
        loader.prepare(fir, response, sampleRate, CabResponseConverter::workingLength(sampleRate, workingLength));
}

// A correction is needed when the wanted back differs from the row's own. With v = 1 and closed =
// 0 it raises 100 Hz by 6 dB and lowers the top by 4 dB; if they agree, the sections are switched
// off and their coefficients left as they were.
void mivoAmp2CabSim::setCabBack(int v)
{
    cabBack = v;
    const float rate = sampleRate;
    publishDesign(settings, [&](Settings& s) {
        if (v == 1 && closed == 0)
        {
            // An open-back row played as closed: more low thump, less fizz.
            s.backOn = true;
            s.backPeak = biquad::peak(6.0f, 100.0f, 2.5f, rate);
            s.backShelf = biquad::highShelf(-4.0f, 4000.0f, 4.0f, rate);
        }
        else if (v == 0 && closed == 1)
        {
            s.backOn = true;
            s.backPeak = biquad::peak(-6.0f, 100.0f, 2.5f, rate);
            s.backShelf = biquad::highShelf(1.0f, 4000.0f, 4.0f, rate);
        }
        else
        {
            s.backOn = false;
        }
    });
}

// The size of v has no effect beyond being above 0. The last shelf depends on cabBack, so a later
// setCabBack does not update it until this is called again.
void mivoAmp2CabSim::setCabRear(float v)
{
    const float rate = sampleRate;
    publishDesign(settings, [&](Settings& s) {
        s.rearGain = 0.5f;
        s.rearOn = v > 0.0f;
        if (cabBack == 0 || cabBack == 1)
        {
            s.rear[0] = biquad::peak(15.0f, 120.0f, 1.0f, rate);
            s.rear[1] = biquad::peak(-6.0f, 1500.0f, 1.0f, rate);
            s.rear[2] = cabBack == 0 ? biquad::highShelf(-8.0f, 5500.0f, 4.0f, rate)
                                     : biquad::highShelf(-12.0f, 4000.0f, 4.0f, rate);
        }
    });
}

void mivoAmp2CabSim::setFirLength(int n)
{
    fir.setLength(n);
}

// The kind alone decides which table is read; the source is not consulted. Kinds above 4 are
// turned away first, so the collection looked up below has rows.
const char* mivoAmp2CabSim::getName() const
{
    if (kind == 1)
        return type < static_cast<unsigned>(kCabIIRVoicingCount) ? s_CabIIRDatabase_44[type].name : "noname";
    if (kind > 4)
        return "CabNone";
    const Collection c = collectionOfKind(kind);
    return type < c.count ? c.rows[type].name : "noname";
}

void mivoAmp2CabSim::vDSP_Process(const float* in, float* out, int n)
{
    if (n <= 0)
        return;
    RealtimeHandover<Settings>::Reading s(settings);
    if (applied.needs(s->generation))
    {
        for (int i = 0; i < kCabIIRSectionCount; ++i)
            loadCoeffs(voicing[i], s->voicing[static_cast<size_t>(i)]);
        loadCoeffs(backPeak, s->backPeak);
        loadCoeffs(backShelf, s->backShelf);
        for (int i = 0; i < 3; ++i)
            loadCoeffs(rear[i], s->rear[i]);
    }
    auto passThrough = [&] {
        if (in != out)
            vops::copy(in, out, n);
    };
    // Each group of sections in one fused pass (the samples of their
    // process() calls in turn): the voicing, then the back and rear corrections.
    auto corrections = [&] {
        // Five places are enough for the two back sections and the three rear ones together.
        FiltBiquad* sections[5] = {};
        int count = 0;
        if (s->backOn)
        {
            sections[count++] = &backPeak;
            sections[count++] = &backShelf;
        }
        if (s->rearOn)
            for (auto& section : rear)
                sections[count++] = &section;
        if (count > 0)
            FiltBiquad::processCascade(sections, count, out, out, n);
        if (s->rearOn)
            vops::scale(out, s->rearGain, out, n);
    };

    if (s->source == 1)
    {
        // With the voicing off, the return also skips the back and rear corrections.
        if (!s->status)
            return passThrough();
        FiltBiquad* sections[kCabIIRSectionCount];
        for (int i = 0; i < kCabIIRSectionCount; ++i)
            sections[i] = &voicing[i];
        FiltBiquad::processCascade(sections, kCabIIRSectionCount, in, out, n);
        corrections();
    }
    else if (s->source == 0)
    {
        float level = 1.0f;
        if (s->status)
        {
            level = fir.process(in, out, n);
            corrections();
        }
        else
        {
            passThrough();
            level = fir.currentLevel();
        }
        // Applied with the cabinet off as well, so the dry signal gets the same factor: a level of
        // 0.5 gives 0.5 * 0.2 = 0.1. The voicing branch has no such scaling.
        vops::scale(out, level * kCabOutputGain, out, n);
    }
    else
    {
        // No list offers other sources; the signal passes unchanged.
        passThrough();
    }
}
