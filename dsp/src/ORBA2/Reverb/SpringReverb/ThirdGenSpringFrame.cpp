/*
 * Runs one channel of the spring reverb in pieces short enough for the internal buffers.
 * enterPiece() brings a piece to 22050 Hz, coreBeforeCascade() reads the delayed loop into b, the
 * dispersion cascade filters b, coreAfterCascade() closes the loop and builds the spring and tail
 * mix, and leavePiece() returns to the host rate and adds the dry signal. These steps share the
 * member buffers, so they must run in this order for each piece. internalIn carries the input into
 * the core and the result out of it.
 */
#include "ORBA2/Reverb/SpringReverb/ThirdGenSpringFrame.h"

#include "Core/ClearStates.h"
#include "Core/Glide.h"
#include "ORBA2/Reverb/SpringReverb/SpringFirTables.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Each step covers 1% of the remaining distance, so about 37% of a change is left after 100
// samples. The input and mix ramps step at the host rate, the delay glide at 22050 Hz.
constexpr float kRampShare = 0.01f;
constexpr float kUnitTap[1] = {1.0f};

// The anti-alias table of a host rate (exact match); rates without one run
// a single unit tap (22050 Hz needs none, as it is the internal rate).
const float* antiAliasTaps(float rate, int* taps)
{
    static constexpr struct
    {
        // The design number indexes both kSpringFirDesigns and kSpringFirTaps; entry 0 is the
        // spring's own band limit and so does not appear here.
        float rate;
        int design;
    } kByRate[] = {{32000.0f, 1}, {44100.0f, 2}, {48000.0f, 3}, {88200.0f, 4}, {96000.0f, 5}};
    for (const auto& r : kByRate)
        if (rate == r.rate)
        {
            *taps = kSpringFirDesigns[r.design].taps;
            return kSpringFirTaps[r.design];
        }
    *taps = 1;
    return kUnitTap;
}

constexpr float kZeros[ThirdGenSpringFrame::kMaxInternalBlock] = {};

// True when a step (Glide::step's arithmetic) leaves the value unchanged to the bit: every later
// step then gives that same value, so a block can take it once.
bool settled(const Glide& g)
{
    // Rounding can halt a glide just short of its target, so the test looks for a step without
    // effect rather than for arrival.
    const float v = g.value();
    const float next = v + g.coefficientValue() * (g.targetValue() - v);
    return std::bit_cast<uint32_t>(next) == std::bit_cast<uint32_t>(v);
}
} // namespace

void ThirdGenSpringFrame::warm(ProcessFIR& fir, int n)
{
    // The output lands in b as scratch. kZeros and b hold kMaxInternalBlock samples, which bounds
    // n.
    fir.Process(kZeros, b, n);
}

ThirdGenSpringFrame::ThirdGenSpringFrame(const ParameterRow* table, int count, float wetFactor, float startLevel,
                                         float tailLevel)
    : FxBase(table, count), wetScale(wetFactor), springLevelValue(startLevel), tailLevelValue(tailLevel)
{
    for (Glide* g : {&inputRamp, &wetRamp, &dryRamp})
        g->setCoefficient(kRampShare);
    inputRamp.setTarget(0.5f);
    for (int k = 0; k < kSpringCoreSections; ++k)
        sectionOrder[k] = &sections[k];
    // These run whole blocks of up to kMaxInternalBlock samples, so their room is reserved here,
    // before audio runs.
    for (FiltBiquad* f : {&inputShelf, &inputHighPass, &postShelf, &postPeak, &tone[0], &tone[1]})
        f->reserveBlock(kMaxInternalBlock);
    springTail.core().setSampleRate(22050);
}

int ThirdGenSpringFrame::internalLengthFor(int n, float rate)
{
    // At 48000 Hz, 512 samples give 235.2, so 235. A single sample gives 0.46, so 0, which is why
    // callers test for an empty internal block.
    return static_cast<int>(std::lround(static_cast<double>(n) * kInternalRate / rate));
}

void ThirdGenSpringFrame::prepareForRate()
{
    // The ratio comes first: the tail, the core filters and the compressor all take their corners
    // from it.
    ratio = LibCommon::sampleRate / kInternalRate;
    springTail.prepare(LibCommon::sampleRate, ratio);
    designCore();
    line.rewind();
    loadAntiAliasTable();
    compressor.designForRate(ratio);
}

void ThirdGenSpringFrame::designCore()
{
    inputShelf.setLS(-12.0f, 2600.0f * ratio, 4.0f);
    inputHighPass.setHP(0.0f, 40.0f * ratio, 0.7f);
    feedbackHighPass.setHPF(200.0f * ratio);
    feedbackPeak.setPK(-9.0f, 3600.0f * ratio, 1.0f);
    postShelf.setLS(-12.0f, 1400.0f * ratio, 4.0f);
    postPeak.setPK(-9.0f, 4000.0f * ratio, 3.0f);
    bandLimit.SetFIRLength(kSpringFirDesigns[0].taps);
    bandLimit.SetFIRCoef(kSpringFirTaps[0]);
    warm(bandLimit, kMaxInternalBlock);
    for (int k = 0; k < kSpringCoreSections; ++k)
    {
        const float* c = SpringCoreAllPassFilt[k];
        // The table's coefficients apply at 22050 Hz as they stand, so they are not scaled by the
        // ratio as the designed corners are.
        sections[k].resetToPassThrough();
        sections[k].setCoeffs(c[0], c[1], c[2], c[3], c[4]);
    }
}

void ThirdGenSpringFrame::loadAntiAliasTable()
{
    int taps = 0;
    const float* coefficients = antiAliasTaps(LibCommon::sampleRate, &taps);
    for (ProcessFIR* f : {&decimation, &interpolation})
    {
        f->SetFIRLength(taps);
        f->SetFIRCoef(coefficients);
        warm(*f, kMaxChunkSamples);
    }
}

void ThirdGenSpringFrame::setRoom(float roomSize, float dampingCornerHz)
{
    springTail.core().setroomsize(roomSize);
    // This corner is passed unscaled, because the reverb core is itself set to 22050 Hz.
    springTail.core().setdampf0(dampingCornerHz);
}

void ThirdGenSpringFrame::setMixTargets(float wet, float dryGain)
{
    wetRamp.setTarget(wet);
    dryRamp.setTarget(dryGain);
}

void ThirdGenSpringFrame::setTone(float lowDb, float highDb)
{
    // The corners depend on the ratio and prepareForRate() leaves them alone, so the tone has to
    // be set again after a rate change.
    tone[0].setPK(lowDb, 120.0f * ratio, 0.7f);
    tone[1].setPK(highDb, 2500.0f * ratio, 0.6f);
}

int ThirdGenSpringFrame::pieceLength()
{
    // At 44100 Hz this is 1920 samples; at 48000 Hz it is 2089, which makes 959.6 and rounds to
    // 960. The result is at least 1, so the piece loops always advance.
    const double fits = std::floor(kMaxInternalBlock * static_cast<double>(LibCommon::sampleRate) / kInternalRate);
    return fits < kMaxChunkSamples ? (fits < 1.0 ? 1 : static_cast<int>(fits)) : kMaxChunkSamples;
}

void ThirdGenSpringFrame::processChannel(float* in, float* out, int samples)
{
    const int piece = pieceLength();
    for (int done = 0; done < samples; done += piece)
    {
        const int n = samples - done < piece ? samples - done : piece;
        runPiece(in + done, out + done, n);
        afterPiece(out + done, n);
    }
}

void ThirdGenSpringFrame::processChannelPair(FxBase& right, float* inL, float* inR, float* outL, float* outR,
                                             int samples)
{
    // The cast is unchecked: right must be a frame, and of the same variant.
    auto& other = static_cast<ThirdGenSpringFrame&>(right);
    const int piece = pieceLength();
    for (int done = 0; done < samples; done += piece)
    {
        const int n = samples - done < piece ? samples - done : piece;
        // Both inputs are taken in before either output is written, so an output may share memory
        // with an input of the same piece.
        const int m = enterPiece(inL + done, n);
        other.enterPiece(inR + done, n); // the same rate and length: the same m
        // A piece too short for one internal sample skips the core, but still leaves with its dry
        // signal.
        if (m > 0)
        {
            coreBeforeCascade(m);
            other.coreBeforeCascade(m);
            FiltBiquad::processCascadePair(sectionOrder, other.sectionOrder, kSpringCoreSections, b, other.b, b,
                                           other.b, m);
            coreAfterCascade(m);
            other.coreAfterCascade(m);
        }
        leavePiece(outL + done, n, m);
        afterPiece(outL + done, n);
        other.leavePiece(outR + done, n, m);
        other.afterPiece(outR + done, n);
    }
}

void ThirdGenSpringFrame::runPiece(const float* in, float* out, int n)
{
    const int m = enterPiece(in, n);
    if (m > 0)
    {
        coreBeforeCascade(m);
        FiltBiquad::processCascade(sectionOrder, kSpringCoreSections, b, b, m);
        coreAfterCascade(m);
    }
    leavePiece(out, n, m);
}

int ThirdGenSpringFrame::enterPiece(const float* in, int n)
{
    // The dry path keeps the unfiltered input, and the copy lets out be the same buffer as in.
    std::memcpy(dry, in, sizeof(float) * static_cast<size_t>(n));
    decimation.Process(dry, hostWork, n);
    // A settled ramp gives one gain for the piece, the same value that stepping would give.
    if (settled(inputRamp))
    {
        const float g = inputRamp.value();
        for (int i = 0; i < n; ++i)
            hostWork[i] *= g;
    }
    else
        for (int i = 0; i < n; ++i)
            hostWork[i] *= inputRamp.step();

    const int fitting = internalLengthFor(n, LibCommon::sampleRate);
    const int m = fitting < kMaxInternalBlock ? fitting : kMaxInternalBlock; // only a rate far below 22050 reaches it
    internalLength = m;
    down.process_fixed_outsize(hostWork, internalIn, n, m);
    return m;
}

void ThirdGenSpringFrame::leavePiece(float* out, int n, int m)
{
    up.process_fixed_outsize(internalIn, hostWork, m, n);
    interpolation.Process(hostWork, hostWork, n);

    // Both ramps must have settled, since the fast path steps neither of them.
    if (settled(wetRamp) && settled(dryRamp))
    {
        const float wet = wetRamp.value();
        const float dryGain = dryRamp.value();
        // With a wetScale of 2.825, a wet gain of 0.8 multiplies the spring signal by 2.26.
        for (int i = 0; i < n; ++i)
            out[i] = wetScale * wet * hostWork[i] + dryGain * dry[i];
    }
    else
        for (int i = 0; i < n; ++i)
        {
            const float wet = wetRamp.step();
            const float dryGain = dryRamp.step();
            out[i] = wetScale * wet * hostWork[i] + dryGain * dry[i];
        }
}

void ThirdGenSpringFrame::coreBeforeCascade(int m)
{
    std::memcpy(a, internalIn, sizeof(float) * static_cast<size_t>(m));
    FiltBiquad* const input[] = {&inputShelf, &inputHighPass};
    FiltBiquad::vDSP_processChain(input, 2, a, a, m);
    // Cleared for each block, because a variant's hook may leave it untouched.
    std::memset(tailExtra, 0, sizeof(float) * static_cast<size_t>(m));
    exciteSpring(a, tailExtra, m);
    readLoop(b, m);
}

void ThirdGenSpringFrame::coreAfterCascade(int m)
{
    closeLoop(a, b, v, m);

    bandLimit.Process(v, v, m);
    FiltBiquad* const post[] = {&postShelf, &postPeak};
    FiltBiquad::vDSP_processChain(post, 2, v, v, m);
    compressor.process(v, m);

    if (tailTakesExtra())
        for (int i = 0; i < m; ++i)
            tailIn[i] = static_cast<float>(static_cast<double>(4.0f * tailExtra[i]) + 0.75 * static_cast<double>(v[i]));
    else
        std::memcpy(tailIn, v, sizeof(float) * static_cast<size_t>(m));
    springTail.process(tailIn, m);

    float* x = internalIn;
    // The spring is heard directly as well as through the tail, each with its own level.
    for (int i = 0; i < m; ++i)
        x[i] = springLevelValue * v[i] + tailLevelValue * tailIn[i];
    FiltBiquad* const tones[] = {&tone[0], &tone[1]};
    FiltBiquad::vDSP_processChain(tones, 2, x, x, m);
}

void ThirdGenSpringFrame::readLoop(float* out, int m)
{
    // The whole block is read before closeLoop() writes it.
    for (int i = 0; i < m; ++i)
    {
        // From 970.2 towards 1235 the first step reaches about 972.85, so a new delay slides in
        // instead of jumping.
        delayNow = gliderule::InFloat::next(delayNow, delayTarget, kRampShare);
        // The line does not move while the block is read, so i makes up for the samples not yet
        // written.
        out[i] = loopGainValue * line.readHeldAhead(i, delayNow);
    }
}

void ThirdGenSpringFrame::closeLoop(const float* in, float* fb, float* spring, int m)
{
    for (int i = 0; i < m; ++i)
    {
        float x = fb[i];
        feedbackHighPass.HPF_Process(&x, &x, 1);
        x = feedbackPeak.tick(x);
        // The same sum goes into the line and out as the spring signal. The loop gain was already
        // applied in readLoop(), so it also acts on the first echo.
        const float sum = in[i] + x;
        line.write(sum);
        spring[i] = sum;
    }
}

void ThirdGenSpringFrame::reset()
{
    bool lineFinite = true;
    // Times 0 gives 0 only for finite samples, so one infinity or NaN marks the line as broken.
    for (int k = 0; k < kLineLength; ++k)
        lineFinite = lineFinite && line.data()[k] * 0.0f == 0.0f;
    if (!lineFinite)
        line.reset();
    // A non-finite delay would stay so through every later glide step, so it restarts at its
    // target.
    if (!(delayNow * 0.0f == 0.0f))
        delayNow = delayTarget;
    clearBrokenStates(inputShelf, inputHighPass, sections, feedbackHighPass, feedbackPeak, postShelf, postPeak,
                      compressor, springTail, tone, decimation, interpolation, bandLimit);
    // The converters keep one sample each, which may be the broken one.
    down.reset();
    up.reset();
}
