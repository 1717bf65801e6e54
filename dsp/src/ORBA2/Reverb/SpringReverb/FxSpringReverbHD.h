#pragma once

#include "Dynamics/WindowedPeakMeter.h"
#include "ORBA2/Reverb/SpringReverb/SpringClick.h"
#include "ORBA2/Reverb/SpringReverb/ThirdGenSpringFrame.h"

// The third-generation HD spring reverb: the spring frame with a selectable
// echo delay (44 to 63 ms), a knock on the tank each time the variation knob
// reaches a new position, one or two springs, bass and treble peaks, and an
// output level meter (realtime id 0).
class FxSpringReverbHD : public ThirdGenSpringFrame
{
public:
    enum Parameter
    {
        Mix = 0,
        EchoDelay = 1,
        Variation = 2,
        Decay = 3,
        Bass = 4,
        Treble = 5,
        Springs = 6,
        Count = 7
    };
    static constexpr int kMeterId = 0;

    FxSpringReverbHD();

    std::wstring getParameterText(int index) override;
    std::wstring getParameterText(int index, float value) override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override { return dataId == kMeterId ? static_cast<int>(sizeof(float)) : 0; }
    void reset() override;

    const SpringClick& click() const { return knock; }
    int variationPosition() const { return position; }
    // Knocks struck since construction.
    int knocks() const { return knockCount; }
    float levelDb() const { return meter.readingDb(); }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;
    void exciteSpring(float* a, float* tailExtra, int n) override;
    bool tailTakesExtra() const override { return true; }
    void afterPiece(const float* out, int n) override;

private:
    void strike();

    SpringClick knock;
    int springChoice = 0;
    int position = 0;
    int knockCount = 0;
    WindowedPeakMeter meter{1e-5f, 0.4f, 0.0f};
    float bright[SpringClick::kMaxBlock] = {};
};
