#pragma once

#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Dynamics/PeakFollower.h"
#include "ampLib/mivoAmp2MicSim.h"

#include <array>
#include <initializer_list>
#include <string>

// What the two two-microphone cabinet blocks share: sixteen parameters with
// one layout (cabinet, back, master fader and mute, and per microphone its
// type, fader, mute and x, y, distance), two microphones mixed through their
// faders and a master fader, and three level meters as realtime data 0-2.
// A variant supplies its cabinet stage and the parameters that address it.
class mivoAmp2CabFrame : public FxBase
{
public:
    enum Parameter
    {
        Cabinet,
        Back,
        MasterLevel,
        MasterMute,
        Mic1Type,
        Mic1Level,
        Mic1Mute,
        Mic1X,
        Mic1Y,
        Mic1Distance,
        Mic2Type,
        Mic2Level,
        Mic2Mute,
        Mic2X,
        Mic2Y,
        Mic2Distance,
        Count
    };
    static constexpr int kParameterCount = Count;
    using Table = std::array<ParameterRow, Count>;

    // A variant's table: its defaults, every text made by the frame.
    static constexpr Table tableOf(const float (&defaults)[Count])
    {
        Table rows{};
        for (int i = 0; i < Count; ++i)
            rows[static_cast<size_t>(i)] = {nullptr, defaults[i], law::custom()};
        return rows;
    }

    // A fader: the level law, and a glide of the applied gain toward its
    // target (0 while muted).
    struct MixerFader
    {
        float gain = 0.0f;
        float dB = 0.0f;
        float current = 0.0f;
        float coefficient = 0.05f;
        bool mute = false;

        // x > 0.5: -15..+15 dB; 0.25..0.5: -60..-15 dB; below: linear 0..0.001.
        void setLevel(float x);
        void applyLevel(const float* in, float* out, int n);
        // Audio thread: muted and glided below anything audible; the glide
        // is then ended at 0, so the fader's output is exactly silent.
        bool restsSilent();
    };

    // Peak meter with separate attack and release (both about 50 ms), run in
    // the follower's shorter recursion for displays.
    struct LevelMeter
    {
        PeakFollower follower; // audio thread
        float envelope = 0.0f; // its value after each block, read under the engine lock

        // The follower over n zeros.
        void runSilence(int n);
        // 20 log10(envelope), or -60 below 0.001.
        float readDb() const;
    };

    TypeAndValueList getParameterTypeAndValueList(int index) override;
    int realtimeDataSize(int dataId) override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    void process(const ProcessParam& param) override;
    void reset() override;
    bool pairsChannels() const override { return true; }

    const MixerFader& fader(int which) const { return which == 0 ? master : micFader[which - 1]; }
    bool microphone2On() const { return mic2On; }

protected:
    explicit mivoAmp2CabFrame(const Table& table) : FxBase(table.data(), Count)
    {
        mic1Buffer.growTo(kMaxChunkSamples);
        mic2Buffer.growTo(kMaxChunkSamples);
    }

    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

    // Variant hooks: the cabinet parameter (which may rewrite its stored
    // value), the back, a microphone's type code (mic 0 or 1), their texts,
    // and the cabinet stage feeding the two microphones.
    virtual void applyCabinet(float x) = 0;
    virtual void applyBack(float x) = 0;
    virtual void applyMicType(int mic, float x) = 0;
    virtual std::wstring cabinetText() = 0;
    virtual std::wstring micText(int mic) = 0;
    // Clears the cabinet stage's convolution and filter histories.
    virtual void resetCabinetStage() = 0;
    // The cabinet stage for n samples (at most kMaxChunkSamples), microphone
    // 2's only when mic2: where each microphone's filters read it. A variant
    // may write into m1 and m2 (the microphones then run in place) or into a
    // buffer of its own that both read.
    struct CabinetSignals
    {
        const float* forMic[2];
    };
    virtual CabinetSignals renderCabinet(const float* in, float* m1, float* m2, int n, bool mic2) = 0;
    // Microphone 2's cabinet stage starts again from silence (after resting).
    virtual void restartSecondCabinet() {}

    mivoAmp2MicSim mic[2];
    bool mic2On = false;

    void processChannel(float* in, float* out, int samples) override;
    // Both channels' microphone filters side by side, the cabinet stages,
    // faders and meters per channel.
    void processChannelPair(FxBase& right, float* inL, float* inR, float* outL, float* outR, int samples) override;

private:
    // Whether microphone 2 is on, and whether its chain runs in this piece.
    struct SecondMic
    {
        bool on, runs;
    };
    // One piece of a block, at most kMaxChunkSamples long.
    void processPiece(const float* in, float* out, int n);
    // The meters a piece feeds, each with the signal it follows.
    struct MeterFeed
    {
        LevelMeter* meters[3];
        const float* signals[3];
        int count;
    };
    // A piece's steps: microphone 2's state, then (after the microphones'
    // signals are in the mic buffers) the faders and the mix, which tell
    // what the meters follow.
    SecondMic startPiece();
    MeterFeed mixPiece(float* out, int n, SecondMic second);
    // Every meter of the feeds in one pass.
    static void runMeters(std::initializer_list<MeterFeed> feeds, int n);
    static std::wstring faderText(const MixerFader& f, float x, const wchar_t* who);
    static std::wstring muteText(float x, const wchar_t* who);

    AutoBuffer mic1Buffer, mic2Buffer;
    bool mic2Resting = false; // audio thread: its chain skipped while muted
    MixerFader master, micFader[2];
    LevelMeter masterMeter, micMeter[2];
};
