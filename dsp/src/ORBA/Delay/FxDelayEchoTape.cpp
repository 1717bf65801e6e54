#include "ORBA/Delay/FxDelayEchoTape.h"

#include "Common/SignedDecibelText.h"
#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Core/LibCommon.h"
#include "Core/StringFormat.h"
#include "ORBA2/Delay/MeterData.h"

#include <cmath>

namespace
{
using E = FxDelayEchoTape;

constexpr ParameterRow kKnobs[E::Count] = {
    {nullptr, 0.5f, law::custom()},   {nullptr, 0.5f, law::custom()},  {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.006f, law::custom()}, {nullptr, 0.5f, law::custom()},  {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},   {nullptr, 1.0f, law::custom()},  {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},   {nullptr, 0.5f, law::custom()},  {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},   {nullptr, 0.75f, law::tenths()},
};

constexpr int kOrder[E::Count] = {0, 6, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13};

// Free time of each head: (slope x + offset) ms.
constexpr double kHeadSlopeMs[E::kHeads] = {108.0, 206.0, 300.0};
constexpr double kHeadOffsetMs[E::kHeads] = {69.0, 131.0, 189.0};

float levelGain(float x)
{
    return static_cast<float>(dbToGainDouble(30.0 * x - 15.0));
}
} // namespace

FxDelayEchoTape::FxDelayEchoTape() : FxBase(kKnobs, Count)
{
    work.growTo(kMaxChunkSamples);
    for (TapeEchoHead& head : heads)
        head.resize(kHeadLineSamples);
    bass.reserveBlock(kMaxChunkSamples);
    treble.reserveBlock(kMaxChunkSamples);
    valueTextFollowsRows = true;
    setApplicationOrder(kOrder);
    start();
}

void FxDelayEchoTape::applyTimes()
{
    const float x = value(Time);
    if (freeTime())
    {
        const double rate = LibCommon::sampleRate;
        for (int k = 0; k < kHeads; ++k)
            heads[k].setTarget(static_cast<float>((kHeadSlopeMs[k] * x + kHeadOffsetMs[k]) * 0.001 * rate));
        return;
    }
    threehead::noteKnobs(x, notes);
    for (int k = 0; k < kHeads; ++k)
        heads[k].setTarget(divisions.getBPMTime(notes[k], bpm()) * LibCommon::sampleRate);
}

void FxDelayEchoTape::applyParameter(int index, float x)
{
    switch (index)
    {
    case InputLevel: inputGain = levelGain(x); break;
    case Balance:
        leftFactor = x <= 0.5f ? 1.0f : 2.0f * (1.0f - x);
        rightFactor = x <= 0.5f ? 2.0f * x : 1.0f;
        break;
    case WowAndFlutter:
    {
        // In samples of 44100 Hz at every rate, as the machine has always wobbled.
        const double low = (0.0002 * x + 0.0001) * 44100.0;
        const double high = (0.0004 * x + 0.0003) * 44100.0;
        wow = DelayJitter{static_cast<float>(low), static_cast<float>(high)};
        break;
    }
    case HeadMode: mode = threehead::modeOf(x); break;
    case Bass: bass.setLS(24.0f * x - 12.0f, 125.0f, 4.0f); break;
    case Treble: treble.setHS(24.0f * x - 12.0f, 3500.0f, 4.0f); break;
    case OutputLevel: outputGain = levelGain(x); break;
    case Sync:
    case Time: applyTimes(); break;
    case Feedback:
        for (TapeEchoHead& head : heads)
            head.feedback = x;
        break;
    case EchoLevel: echoLevel = x; break;
    default: break;
    }
}

std::wstring FxDelayEchoTape::headTimeText(int head, float x)
{
    if (!freeTime())
        return divisions.getBPMName(x);
    return wstringWithFormat(L"%1.0f", kHeadSlopeMs[head] * x + kHeadOffsetMs[head]);
}

std::wstring FxDelayEchoTape::customText(int index, float x)
{
    switch (index)
    {
    case InputLevel:
    case OutputLevel: return signedDecibelText(30.0f * x - 15.0f);
    case Balance: return threehead::balanceText(x);
    case HeadMode: return wstringWithFormat(L"Mode: %d", threehead::modeOf(x) + 1);
    case Bass:
    case Treble: return shelfDecibelText(24.0f * x - 12.0f);
    case Sync: return x < 0.5f ? L"ON" : L"OFF";
    case Head1Time:
    case Head2Time:
    case Head3Time:
    {
        // The stored readouts show the heads' own times, whatever was stored there.
        const int head = index - Head1Time;
        return freeTime() ? headTimeText(head, value(Time)) : divisions.getBPMName(notes[head]);
    }
    default: return {};
    }
}

std::wstring FxDelayEchoTape::getParameterText(int index, float x)
{
    if (index >= Head1Time && index <= Head3Time)
        return headTimeText(index - Head1Time, x);
    return FxBase::getParameterText(index, x);
}

IFxCommon::TypeAndValueList FxDelayEchoTape::getParameterTypeAndValueList(int index)
{
    if (index == HeadMode)
        return {1, {0.0f, 0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.006f}};
    return {index == Sync ? 1 : 0, {0.0f, 1.0f}};
}

void FxDelayEchoTape::prepareForRate()
{
    reset();
    inputHighPass.setHPF(20.0f);
    meter.setRate(LibCommon::sampleRate);
}

void FxDelayEchoTape::reset()
{
    for (TapeEchoHead& head : heads)
        head.restart();
    clearBrokenStates(inputHighPass, bass, treble);
    meter.clearIfBroken();
}

void FxDelayEchoTape::onBpmChanged()
{
    applyTimes();
}

bool FxDelayEchoTape::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    return dataId == kMeterId && writeMeterData(clampReading(meter.readingDb(), -20.0f, 3.0f), buffer, bufferSize);
}

int FxDelayEchoTape::realtimeDataSize(int dataId)
{
    return dataId == kMeterId ? kMeterDataBytes : 0;
}

void FxDelayEchoTape::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int used) {
        const float j = wow.draw(); // one wobble per host block, for the whole tape
        for (TapeEchoHead& head : heads)
            head.setWow(j);
        const unsigned heard = threehead::headsOfMode(mode);
        forEachPairPiece(param.ppInputs, param.ppOutputs, used, param.iSamples, [&](float** in, float** out, int n) {
            float* w = work.data;
            for (int i = 0; i < n; ++i)
            {
                w[i] = used == 2 ? (in[0][i] * inputGain + in[1][i] * inputGain) * 0.5f : in[0][i] * inputGain;
                meter.add(std::fabs(w[i]));
            }
            inputHighPass.HPF_Process(w, w, n);
            preamp.process(w, w, n);
            for (int i = 0; i < n; ++i)
            {
                float sum = 0.0f;
                for (int k = 0; k < kHeads; ++k)
                {
                    const float y = heads[k].tick(w[i]);
                    heads[k].feedBack(y); // no filter in the head
                    if (heard & (1u << k))
                        sum += y;
                }
                w[i] = sum * echoLevel;
            }
            bass.vDSP_process(w, w, n);
            treble.vDSP_process(w, w, n);
            for (int i = 0; i < n; ++i)
            {
                out[0][i] = (leftFactor * w[i] + in[0][i]) * outputGain;
                if (used == 2)
                    out[1][i] = (rightFactor * w[i] + in[1][i]) * outputGain;
            }
        });
    });
}
