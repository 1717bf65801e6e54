#pragma once

#include "Core/FxBase.h"
#include "Fir/ProcessFIR.h"

#include <cstdint>
#include <vector>

// "mivo.combineFIR": convolves a FIR (binary data 0) with one of 23 built-in
// cabinet responses chosen by parameter 0, or with a user's impulse response
// (binary data 1, used while parameter 1 is above 0.5), and makes a built-in
// combination minimum phase when it is linear phase (FIRDataCheck's rule).
// Every size is a count of floats. The combination is worked out when an
// input changes and becomes the result at the next process(); audio passes
// through unchanged. Driven from one thread at a time.
class CombineFIR : public FxBase
{
public:
    enum Parameter
    {
        Response,
        UseUserResponse,
        Count
    };
    // Longest FIR or user response taken (floats).
    static constexpr int kMaxFloats = 1 << 20;
    // Taps of a built-in response that are used (of 942 stored at 44.1 kHz).
    static constexpr int kBuiltInTaps = 471;
    static constexpr int kBuiltInCount = 23;
    // The built-in choices: the code of parameter 0 and the response (a row
    // of the main cabinet collection) it plays.
    struct BuiltIn
    {
        float code;
        const char* response;
    };
    static const BuiltIn kBuiltIns[kBuiltInCount];
    // The main collection's row playing the built-in response of `code`, or -1.
    static int builtInRow(float code);

    CombineFIR();

    // Parameters 0 and 1 act, yet the block reports none and reads 0.
    int getNumParameters() override { return 0; }
    float getParameter(int) override { return 0.0f; }
    void setParameter(int index, float value) override;

    void process(const ProcessParam& param) override;
    using FxBase::process;

    int getBinaryDataSize(int dataId) override;
    bool getBinaryData(int dataId, void* buffer, int bufferSize) override;
    bool setBinaryData(int dataId, void* data, int size) override;

protected:
    void applyParameter(int, float) override {}

private:
    void choose(float code);
    void combine();
    void combineBuiltIn();
    void combineUser();

    float irEnable = 1.0f;
    std::vector<float> combined; // the result handed out
    std::vector<float> fir;
    const float* builtIn = nullptr;
    ProcessFIR convolver;
    std::vector<float> userIr;
    int32_t useUserIr = 0;

    std::vector<float> next; // the combination of the current inputs
    bool nextReady = false;
    bool constructed = false;
};
