#include "ORBA2/Distortion/FxJHSCrayon.h"

#include "Core/ClearStates.h"

#include <algorithm>

namespace
{
constexpr ParameterRow kJHSCrayonKnobs[FxJHSCrayon::KnobCount] = {
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()}, {nullptr, 1.0f, law::custom()},
    {nullptr, 0.0f, law::custom()}, {nullptr, 0.0f, law::custom()},
};

// v: input gain dB; post shelf gain; envelope weight w; offset b.
constexpr MapRow<4> kPreVolumeMap[] = {
    {0.0f, {7.0f, 1.0f, 0.0f, 0.0f}},         {0.13f, {10.0f, 1.0f, -0.13f, -0.065f}},
    {0.25f, {19.0f, 1.0f, -0.25f, -0.125f}},  {0.38f, {22.0f, 0.5f, -0.38f, -0.19f}},
    {0.5f, {25.0f, 0.0f, -0.5f, -0.25f}},     {0.63f, {32.0f, -1.0f, -0.63f, -0.315f}},
    {0.75f, {38.0f, -2.0f, -0.75f, -0.375f}}, {0.88f, {46.0f, -2.0f, -1.0f, -0.5f}},
    {1.0f, {49.0f, -2.0f, -1.5f, -0.5f}},
};

// t: 200 Hz voicing A gain, Hz, B gain, Hz; 750 Hz voicing A gain, Hz, B gain.
constexpr MapRow<7> kTiltMap[] = {
    {0.0f, {-8.7f, 320.0f, 12.5f, 1050.0f, -4.0f, 2300.0f, 3.9f}},
    {0.25f, {-6.1f, 360.0f, 9.5f, 780.0f, -2.4f, 2000.0f, 2.75f}},
    {0.5f, {-3.8f, 400.0f, 6.5f, 600.0f, 0.0f, 1650.0f, 0.0f}},
    {0.75f, {-2.1f, 350.0f, 3.3f, 550.0f, 2.1f, 1300.0f, -3.4f}},
    {1.0f, {0.0f, 350.0f, 0.0f, 550.0f, 3.2f, 1100.0f, -5.9f}},
};
constexpr float kCrayonLargestWeight = -1.0f;

// The sections' inputs: the tilt map's columns and the post shelf's gain.
enum CrayonInput
{
    CyTiltMap = 0,
    CyPostShelfGain = 7,
};

enum CrayonCascade
{
    CyInputShelf,
    CyTiltPair,
    CyHighPassPair, // only while the high-pass is on
    CyPostShelf,
};

// The two voicings: the same sections, the tilt pair and the high-pass pair shaped apart.
constexpr SectionRow kCrayonSections200[] = {
    {CyInputShelf, SectionKind::HighShelf, {-16.0f}, {16000.0f}, {2.5f}},
    {CyTiltPair, SectionKind::HighShelf, fromInput(CyTiltMap + 0), fromInput(CyTiltMap + 1), {2.0f}},
    {CyTiltPair, SectionKind::LowShelf, fromInput(CyTiltMap + 2), fromInput(CyTiltMap + 3), {2.0f}},
    {CyHighPassPair, SectionKind::HighPass, {0.0f}, {115.0f}, {0.5f}},
    {CyHighPassPair, SectionKind::HighShelf, {4.0f}, {4000.0f}, {3.0f}},
    {CyPostShelf, SectionKind::HighShelf, fromInput(CyPostShelfGain), {1500.0f}, {2.0f}},
};
constexpr SectionRow kCrayonSections750[] = {
    {CyInputShelf, SectionKind::HighShelf, {-16.0f}, {16000.0f}, {2.5f}},
    {CyTiltPair, SectionKind::HighShelf, fromInput(CyTiltMap + 4), fromInput(CyTiltMap + 5), {3.2f}},
    {CyTiltPair, SectionKind::Peak, fromInput(CyTiltMap + 6), {280.0f}, {0.5f}},
    {CyHighPassPair, SectionKind::HighShelf, {5.0f}, {4000.0f}, {1.5f}},
    {CyHighPassPair, SectionKind::LowShelf, {-5.0f}, {1000.0f}, {2.0f}},
    {CyPostShelf, SectionKind::HighShelf, fromInput(CyPostShelfGain), {1500.0f}, {2.0f}},
};
} // namespace

FxJHSCrayon::FxJHSCrayon() : MeasuredResponseFrame(kJHSCrayonKnobs, KnobCount), sections(kCrayonSections200)
{
    clip.k = 3.98107195f;
    clip.gain = 0.0707945824f;
    // Only the high-pass pair would stop the operating point's own swell,
    // which otherwise rings on for most of a second after each note.
    clip.centred = true;
    start();
}

void FxJHSCrayon::prepareForRate()
{
    MeasuredResponseFrame::prepareForRate();
    clip.attack = EnvelopeKneeClipper::coefficientFor(0.05);
    clip.release = EnvelopeKneeClipper::coefficientFor(0.1);
    dcBlocker.DCBlockSetFc(20.0f);
    highPass6.setHPF(6.5f);
    updateTiltKnob();
    updatePreVolKnob();
    sections.designAll();
}

void FxJHSCrayon::applyParameter(int index, float x)
{
    switch (index)
    {
    case PreVolume: preVolume.target = measuredKnobResponse(x); break;
    case Tilt: tilt.target = measuredKnobResponse(x); break;
    case Master: volume.setKnob(x); break;
    case HighPassOn: highPass = x >= 0.5f; break;
    case HighPassFrequency: voicing750 = x >= 0.5f; break;
    default: break;
    }
}

void FxJHSCrayon::updatePreVolKnob()
{
    const auto m = readMap(kPreVolumeMap, preVolume.value);
    inputGain.target = measuredGain(m[0]);
    sections.setInput(CyPostShelfGain, m[1]);
    // The envelope sits at about 0.72 of a steady wave's peak: a weight past
    // -1 would put the operating point beyond the wave, and the clipper would
    // hold one rail and fall silent as the pre-volume rises to its top.
    clip.w = std::max(m[2], kCrayonLargestWeight);
    clip.b = m[3];
}

void FxJHSCrayon::updateTiltKnob()
{
    // The 750 Hz voicing with the high-pass off keeps the last design.
    if (voicing750 && !highPass)
        return;
    sections.useRows(voicing750 ? kCrayonSections750 : kCrayonSections200);
    sections.setInputs(CyTiltMap, readMap(kTiltMap, tilt.value));
    level = voicing750 ? 0.5011872f : 0.7498942f;
}

void FxJHSCrayon::processChannel(float* in, float* out, int n)
{
    tilt.step();
    updateTiltKnob();
    preVolume.step();
    updatePreVolKnob();
    sections.design();

    float* w = work();
    inputGain.apply(in, w, n);
    dcBlocker.DCBlockProcess(w, w, n);
    sections.run(CyInputShelf, w, n);
    stage.run(w, n, [this](float* x, int m) { clip.run(x, m); });
    sections.run(CyTiltPair, w, n);
    if (highPass)
    {
        sections.run(CyHighPassPair, w, n);
        for (int i = 0; i < n; ++i)
            w[i] = level * w[i];
    }
    highPass6.HPF_Process(w, w, n);
    sections.run(CyPostShelf, w, n);
    volume.process(w, out, n);
}

std::wstring FxJHSCrayon::customText(int index, float x)
{
    switch (index)
    {
    case PreVolume: return knobText(L"(CY)PreVol %1.1f", x);
    case Tilt: return knobText(L"(CY)Tilt %1.1f", x);
    case Master: return knobText(L"(CY)Master %1.1f", x);
    case HighPassOn: return x >= 0.5f ? L"(CY)HiPass ON" : L"(CY)HiPass OFF";
    default: return x >= 0.5f ? L"(CY)HiPass 750Hz" : L"(CY)HiPass 200Hz";
    }
}

void FxJHSCrayon::reset()
{
    clearBrokenStage(stage, clip);
    clearBrokenStates(inputGain, dcBlocker, highPass6, sections);
}
