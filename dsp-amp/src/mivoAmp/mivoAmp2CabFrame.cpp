/*
 * Sends a cabinet signal through one or two microphones, their faders and a master fader, and
 * meters the results. Each piece keeps a fixed order: startPiece decides whether microphone 2
 * runs, renderCabinet supplies the inputs, the microphones fill the mic buffers, mixPiece applies
 * the faders and sums, and runMeters follows what mixPiece points it to. processChannelPair takes
 * the same steps for two instances, so that filters and meters of both channels share passes.
 * Level and mute changes set targets that the faders approach sample by sample.
 */
#include "mivoAmp/mivoAmp2CabFrame.h"
#include "Core/Glide.h"

#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Core/StringFormat.h"
#include "Core/VectorOps.h"
#include "Dynamics/EnvelopeCoefficient.h"

#include <cmath>
#include <cstring>

namespace
{
// Fader glide of about 10 ms; meters of about 50 ms.
constexpr float kFaderSeconds = 0.01f;
constexpr float kMeterSeconds = 0.05001f;
// 20 log10(0.001) is -60, so the reading meets its floor without a jump; change the two constants
// together.
constexpr float kMeterFloor = 0.001f;
constexpr float kMeterFloorDb = -60.0f;
// A muted fader this close to 0 (-180 dB) lets nothing audible through.
constexpr float kSilentGain = 1e-9f;
} // namespace

void mivoAmp2CabFrame::MixerFader::setLevel(float x)
{
    // The three ranges join without a step: 0.75 gives 15 - 15 = 0 dB, 0.5 gives 45 - 60 = -15 dB,
    // and 0.25 gives a gain of 0.001, which is -60 dB.
    float g;
    if (x > 0.5f)
    {
        dB = (x - 0.5f) * 2.0f * 30.0f - 15.0f;
        g = dbToGain(dB);
    }
    else if (x > 0.25f)
    {
        dB = (x - 0.25f) * 4.0f * 45.0f - 60.0f;
        g = dbToGain(dB);
    }
    else
    {
        // Linear, so that the gain reaches a true 0 at x = 0, which no dB law can. A NaN fails
        // both comparisons above and ends up here too.
        g = x * 4.0f * 0.001f;
        dB = gainToDb(g, -120.0f);
    }
    // Levels from outside 0..1 (or no number at all) must not reach the audio.
    if (!std::isfinite(g))
        g = 0.0f;
    gain = g;
}

void mivoAmp2CabFrame::MixerFader::applyLevel(const float* in, float* out, int n)
{
    // Mute only moves the target, so muting and unmuting glide instead of clicking, and the set
    // gain is kept for later.
    const float target = mute ? 0.0f : gain;
    const float k = coefficient;
    float c = current;
    // Asks whether a step still changes c in float. Rounding can stop the glide just short of the
    // target, so a comparison with the target might never succeed.
    if (c + (target - c) * k == c)
    {
        // The glide has come to rest: every sample would be scaled by c.
        vops::scale(in, c, out, n);
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        c = gliderule::InFloat::next(c, target, k);
        out[i] = in[i] * c;
    }
    current = c;
}

bool mivoAmp2CabFrame::MixerFader::restsSilent()
{
    if (!mute || std::fabs(current) > kSilentGain)
        return false;
    // A glide toward 0 shrinks by a constant share per sample and lingers at tiny values, so it is
    // cut off here. A later unmute then rises from exactly 0.
    current = 0.0f;
    return true;
}

void mivoAmp2CabFrame::LevelMeter::runSilence(int n)
{
    envelope = follower.runSilence(n);
}

float mivoAmp2CabFrame::LevelMeter::readDb() const
{
    const float env = envelope;
    return env < kMeterFloor ? kMeterFloorDb : 20.0f * std::log10(env);
}

void mivoAmp2CabFrame::applyParameter(int index, float x)
{
    switch (index)
    {
    case Cabinet: applyCabinet(x); break;
    case Back: applyBack(x); break;
    case MasterLevel: master.setLevel(x); break;
    case MasterMute: master.mute = x > 0.5f; break;
    case Mic1Type: applyMicType(0, x); break;
    case Mic1Level: micFader[0].setLevel(x); break;
    case Mic1Mute: micFader[0].mute = x > 0.5f; break;
    // The position is set as a whole from the stored values, so the changed coordinate must
    // already be stored when this runs.
    case Mic1X:
    case Mic1Y:
    case Mic1Distance: mic[0].setPosition(value(Mic1X), value(Mic1Y), value(Mic1Distance)); break;
    case Mic2Type: applyMicType(1, x); break;
    case Mic2Level: micFader[1].setLevel(x); break;
    case Mic2Mute: micFader[1].mute = x > 0.5f; break;
    case Mic2X:
    case Mic2Y:
    case Mic2Distance: mic[1].setPosition(value(Mic2X), value(Mic2Y), value(Mic2Distance)); break;
    default: break;
    }
}

std::wstring mivoAmp2CabFrame::faderText(const MixerFader& f, float x, const wchar_t* who)
{
    // The number comes from the fader, not from x, so setLevel must have run for this value first.
    // At 0 the text replaces the -120 dB floor that setLevel passes to gainToDb.
    if (x > 0.0f)
        return wstringWithFormat(L"%1.1f dB (%ls)", static_cast<double>(f.dB), who);
    return wstringWithFormat(L"-Inf dB (%ls)", who);
}

std::wstring mivoAmp2CabFrame::muteText(float x, const wchar_t* who)
{
    return wstringWithFormat(x > 0.5f ? L"Mute (%ls)" : L"Unmute (%ls)", who);
}

std::wstring mivoAmp2CabFrame::customText(int index, float x)
{
    switch (index)
    {
    case Cabinet: return cabinetText();
    case Back: return x > 0.5f ? L"Close Back" : L"Open Back";
    case MasterLevel: return faderText(master, x, L"Master");
    case MasterMute: return muteText(x, L"Master");
    case Mic1Type: return micText(0);
    case Mic1Level: return faderText(micFader[0], x, L"Mic1");
    case Mic1Mute: return muteText(x, L"Mic1");
    case Mic2Type: return micText(1);
    case Mic2Level: return faderText(micFader[1], x, L"Mic2");
    case Mic2Mute: return muteText(x, L"Mic2");
    default: return wstringWithFormat(L"%1.1f", static_cast<double>(x * 10.0f));
    }
}

IFxCommon::TypeAndValueList mivoAmp2CabFrame::getParameterTypeAndValueList(int index)
{
    switch (index)
    {
    case Cabinet:
    {
        std::vector<float> codes;
        // Codes run from 0 to 0.045 in steps of 0.001, one per cabinet row.
        for (int i = 0; i < 46; ++i)
            codes.push_back(static_cast<float>(i) * 0.001f);
        return {1, codes};
    }
    case Back:
    case MasterMute:
    case Mic1Mute:
    case Mic2Mute: return {1, {0.0f, 1.0f}};
    case Mic1Type:
    case Mic2Type: return {1, {0.0f, 0.001f, 0.002f, 0.003f}};
    default: return FxCommon::getParameterTypeAndValueList(index);
    }
}

int mivoAmp2CabFrame::realtimeDataSize(int dataId)
{
    return dataId >= 0 && dataId <= 2 ? static_cast<int>(sizeof(float)) : 0;
}

bool mivoAmp2CabFrame::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    // Exactly one float is delivered, the size realtimeDataSize reports; on failure the buffer
    // stays untouched.
    if (buffer == nullptr || bufferSize != static_cast<int>(sizeof(float)))
        return false;
    const LevelMeter* meter = dataId == 0   ? &micMeter[0]
                              : dataId == 1 ? &micMeter[1]
                              : dataId == 2 ? &masterMeter
                                            : nullptr;
    if (meter == nullptr)
        return false;
    const float db = meter->readDb();
    // Copied bytewise because the caller's buffer need not be aligned for a float.
    std::memcpy(buffer, &db, sizeof db);
    return true;
}

void mivoAmp2CabFrame::prepareForRate()
{
    const float fs = sampleRate;
    // The glide time is given in seconds, so the per-sample coefficient has to be worked out again
    // for each sample rate.
    const float faderK = envelopeCoefficient(kFaderSeconds, fs);
    for (MixerFader* f : {&master, &micFader[0], &micFader[1]})
        f->coefficient = faderK;
    for (LevelMeter* m : {&masterMeter, &micMeter[0], &micMeter[1]})
    {
        m->follower.setAttack(kMeterSeconds, fs);
        m->follower.setRelease(kMeterSeconds, fs);
    }
    for (auto& m : mic)
        m.onSampleRateChanged();
}

void mivoAmp2CabFrame::process(const ProcessParam& param)
{
    const int samples = param.iSamples;
    if (samples <= 0 || param.iChannels < 1)
        return;
    processWithFade(param.ppInputs, param.ppOutputs, samples, 1, [&] {
        // The mic buffers hold kMaxChunkSamples, so longer blocks are cut into pieces. Only
        // channel 0 is read and written.
        forEachPiece(samples, [&](int at, int n) { processPiece(param.ppInputs[0] + at, param.ppOutputs[0] + at, n); });
    });
}

void mivoAmp2CabFrame::processChannel(float* in, float* out, int samples)
{
    processPiece(in, out, samples);
}

mivoAmp2CabFrame::SecondMic mivoAmp2CabFrame::startPiece()
{
    const bool on = mic2On;
    // A muted second microphone that has glided to nothing adds exactly
    // nothing, so its chain rests; unmuted, it starts again from silence
    // under the fader's glide.
    const bool second = on && !micFader[1].restsSilent();
    if (second && mic2Resting)
    {
        // Filter histories from before the rest would otherwise sound as a stale tail.
        mic[1].reset();
        restartSecondCabinet();
    }
    mic2Resting = on && !second;
    return {on, second};
}

void mivoAmp2CabFrame::processPiece(const float* in, float* out, int n)
{
    float* m1 = mic1Buffer.data;
    float* m2 = mic2Buffer.data;
    const SecondMic second = startPiece();
    const CabinetSignals cab = renderCabinet(in, m1, m2, n, second.runs);
    if (second.runs)
        mivoAmp2MicSim::processPair(mic[0], mic[1], cab.forMic[0], cab.forMic[1], m1, m2, n);
    else
        mic[0].process(cab.forMic[0], m1, n);
    runMeters({mixPiece(out, n, second)}, n);
}

void mivoAmp2CabFrame::processChannelPair(FxBase& other, float* inL, float* inR, float* outL, float* outR, int n)
{
    // The cast is unchecked: the partner must be a mivoAmp2CabFrame as well.
    auto& right = static_cast<mivoAmp2CabFrame&>(other);
    // Each channel decides for itself, since their mutes and glides may differ. Both decisions
    // come before rendering because renderCabinet needs them.
    const SecondMic secondL = startPiece();
    const SecondMic secondR = right.startPiece();
    float* m1L = mic1Buffer.data;
    float* m2L = mic2Buffer.data;
    float* m1R = right.mic1Buffer.data;
    float* m2R = right.mic2Buffer.data;
    const CabinetSignals cabL = renderCabinet(inL, m1L, m2L, n, secondL.runs);
    const CabinetSignals cabR = right.renderCabinet(inR, m1R, m2R, n, secondR.runs);
    mivoAmp2MicSim::processPair(mic[0], right.mic[0], cabL.forMic[0], cabR.forMic[0], m1L, m1R, n);
    // Microphone 2 is paired across the channels only when it runs in both; otherwise the one
    // still running is processed alone.
    if (secondL.runs && secondR.runs)
        mivoAmp2MicSim::processPair(mic[1], right.mic[1], cabL.forMic[1], cabR.forMic[1], m2L, m2R, n);
    else if (secondL.runs)
        mic[1].process(cabL.forMic[1], m2L, n);
    else if (secondR.runs)
        right.mic[1].process(cabR.forMic[1], m2R, n);
    // Both channels' meters side by side.
    runMeters({mixPiece(outL, n, secondL), right.mixPiece(outR, n, secondR)}, n);
}

mivoAmp2CabFrame::MeterFeed mivoAmp2CabFrame::mixPiece(float* out, int n, SecondMic second)
{
    float* m1 = mic1Buffer.data;
    float* m2 = mic2Buffer.data;
    // The faders work in place, so the mic buffers end up holding the levels after the faders,
    // which are what the meters show.
    micFader[0].applyLevel(m1, m1, n);
    if (second.runs)
    {
        micFader[1].applyLevel(m2, m2, n);
        vops::add(m1, m2, out, n);
        master.applyLevel(out, out, n);
        return {{&micMeter[0], &micMeter[1], &masterMeter}, {m1, m2, out}, 3};
    }
    master.applyLevel(m1, out, n);
    // The meter of a resting microphone is fed zeros so that its reading falls instead of
    // freezing.
    if (second.on)
        micMeter[1].runSilence(n);
    return {{&micMeter[0], &masterMeter, nullptr}, {m1, out, nullptr}, 2};
}

void mivoAmp2CabFrame::runMeters(std::initializer_list<MeterFeed> feeds, int n)
{
    // Three meters per channel make six for a pair, and all must fit, since the loop below stops
    // filling at kSideBySide.
    static_assert(PeakFollower::kSideBySide >= 6, "two channels' meters in one pass");
    PeakFollower* followers[PeakFollower::kSideBySide] = {};
    const float* in[PeakFollower::kSideBySide] = {};
    int count = 0;
    for (const MeterFeed& feed : feeds)
        for (int k = 0; k < feed.count && count < PeakFollower::kSideBySide; ++k)
        {
            followers[count] = &feed.meters[k]->follower;
            in[count++] = feed.signals[k];
        }
    PeakFollower::runSideBySideForDisplay(followers, in, count, n);
    // Envelopes are copied after the shared pass, when every follower has advanced by n samples.
    for (const MeterFeed& feed : feeds)
        for (int k = 0; k < feed.count; ++k)
            feed.meters[k]->envelope = feed.meters[k]->follower.value();
}

void mivoAmp2CabFrame::reset()
{
    // Sound histories and meter followers are cleared, while the faders keep their gains and
    // glides, so levels do not fade in anew.
    resetCabinetStage();
    clearStates(mic);
    masterMeter.follower.reset();
    for (LevelMeter& m : micMeter)
        m.follower.reset();
}
