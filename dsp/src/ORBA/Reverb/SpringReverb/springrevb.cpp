/*
 * Computes the spring tank in blocks. processBlock averages the input to mono and sends it two
 * ways: through the input filters and runLoop for the springs, and through the tail and its shelf
 * for the reverb. toSystemRate brings the loop's result back to the block's own length before the
 * two are mixed, filtered and added to the dry input. The knob mappings at the top are shared by
 * applyParameter and customText, so a displayed value follows the one in use. The delay line, its
 * positions and the previous loop outputs carry the sound from one block to the next.
 */
#include "ORBA/Reverb/SpringReverb/springrevb.h"

#include "Core/BlockChunk.h"
#include "Core/LibCommon.h"
#include "Core/StringFormat.h"

#include <cmath>
#include <cstring>

namespace
{
// The texts come from the mappings (customText); the type reads its switch.
constexpr ParameterLaw kSpringrevbKnob = law::custom();
// clang-format off
constexpr ParameterRow kSpringrevbParameters[springrevb::Count] = {
    {nullptr, 0.5f, kSpringrevbKnob}, // spring level
    {nullptr, 0.5f, kSpringrevbKnob}, // reverb level
    {nullptr, 0.5f, kSpringrevbKnob}, // feedback
    {nullptr, 0.5f, kSpringrevbKnob}, // delay
    {nullptr, 0.0f, law::onOff(L"Fender Reverb", L"Reverb Twin", SwitchRule::AtLeast, 0.5f)},
    {nullptr, 0.5f, kSpringrevbKnob}, // wet
    {nullptr, 0.5f, kSpringrevbKnob}, {nullptr, 0.5f, kSpringrevbKnob}, {nullptr, 0.5f, kSpringrevbKnob}, // shelf 1: low, high, Hz
    {nullptr, 0.5f, kSpringrevbKnob}, {nullptr, 0.5f, kSpringrevbKnob}, {nullptr, 0.5f, kSpringrevbKnob}, // shelf 2
    {nullptr, 0.5f, kSpringrevbKnob}, {nullptr, 0.5f, kSpringrevbKnob}, {nullptr, 0.5f, kSpringrevbKnob}, // reverb shelf
    {nullptr, 0.1f, kSpringrevbKnob}, // tone
    {nullptr, 0.5f, kSpringrevbKnob}, {nullptr, 0.5f, kSpringrevbKnob}, {nullptr, 0.5f, kSpringrevbKnob}, // tail room, damping, width
    {nullptr, 0.5f, kSpringrevbKnob}, {nullptr, 0.5f, kSpringrevbKnob},                         // tail wet, dry
};
// clang-format on

// -15..+15 dB over the knob, in float (the spring and reverb levels).
float springrevbLevelGain(float x)
{
    // Knob 0.5 gives 0 dB, a gain of 1; knob 1 gives +15 dB, a gain of about 5.62.
    return std::pow(10.0f, (30.0f * x - 15.0f) / 20.0f);
}

// The same in double (the shelf gains).
double shelfGain(float x)
{
    return std::pow(10.0, static_cast<double>(30.0f * x - 15.0f) / 20.0);
}

float feedbackOf(float x)
{
    // Runs from 0.6 to 0.95. It has to stay below 1, since the dispersion sections do not reduce
    // the level and the loop would otherwise never die away.
    return 0.35f * x + 0.6f;
}

int delayOf(float x)
{
    // Up to 5000 samples at the loop's rate, so knob 0.5 is 2500. The maximum must stay below
    // kLineLength, because runLoop wraps its read position only once.
    return static_cast<int>(x * 5000.0f);
}

float toneHzOf(float x)
{
    return 10000.0f * x + 1000.0f;
}

// The corner of shelf 1, shelf 2 or the reverb shelf (0, 1, 2).
double shelfHzOf(int shelf, float x)
{
    // Knob 0.5 puts shelf 1 at 550 Hz and the other two at 5500 Hz; the full ranges are 100 to
    // 1000 Hz and 3000 to 8000 Hz.
    return shelf == 0 ? 900.0 * static_cast<double>(x) + 100.0 : 5000.0 * static_cast<double>(x) + 3000.0;
}

std::wstring decibelText(double gain)
{
    return wstringWithFormat(L"%1.0fdB", 20.0 * std::log10(gain));
}

bool allFinite(const float* x, int n)
{
    // A finite value times zero is zero, while an infinity or NaN gives NaN, which stays in the
    // sum and fails the comparison. An empty buffer counts as finite.
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += x[i] * 0.0f;
    return sum == 0.0f;
}
} // namespace

springrevb::springrevb() : FxBase(kSpringrevbParameters, Count)
{
    for (int k = 0; k < springtank::kInputFilters; ++k)
    {
        const float* c = springtank::kInputFilterCoeffs[k];
        inputFilters[k].resetToPassThrough();
        inputFilters[k].setCoeffs(c[0], c[1], c[2], c[3], c[4]);
    }
    for (int k = 0; k < springtank::kSections; ++k)
    {
        const double a1 = springtank::kSectionPoles[k][0], a2 = springtank::kSectionPoles[k][1];
        // The numerator is the denominator's coefficients in reverse order, which makes the
        // section all-pass: it shifts phase by frequency but leaves the level alone. Changing one
        // side without the other would alter the loop's gain.
        sections[k].setCoeffs(a2, a1, 1.0, a1, a2);
    }
    reserve(kMaxChunkSamples);
    start();
    tail.setSampleRate(44100);
}

void springrevb::reserve(int n)
{
    for (AutoBuffer* b : {&springInput, &reverbInput, &springOutput, &reverbOutput, &springWork, &feedbackBuffer,
                          &previousOutputs})
        b->growTo(n);
    for (FiltBiquad* f : {&inputFilters[0], &inputFilters[1], &inputFilters[2], &inputFilters[3], &tone, &shelf1,
                          &shelf2, &reverbShelf})
        f->reserveBlock(n);
    for (sprAllPassOrba& s : sections)
        s.reserve(n);
}

void springrevb::applyParameter(int index, float x)
{
    switch (index)
    {
    case SpringLevel: springLevel = springrevbLevelGain(x); break;
    case ReverbLevel: reverbLevel = springrevbLevelGain(x); break;
    case Feedback: feedback = feedbackOf(x); break;
    case Delay: delay = delayOf(x); break;
    case Type:
        typeValue = x;
        toneHighPass = x > 0.5f ? 1 : 0;
        // The tone filter is designed for one kind at a time, so a change of type must design it
        // again at the current frequency knob.
        applyParameter(ToneHz, value(ToneHz));
        break;
    case Wet: wet = x; break;
    case Shelf1Low:
    case Shelf1High:
    case Shelf2Low:
    case Shelf2High:
    case ReverbShelfLow:
    case ReverbShelfHigh:
    {
        // The nine shelf parameters are consecutive, three to a shelf. ReverbShelfHigh is 13, so
        // 13 - 6 = 7 selects shelf 7 / 3 = 2 and settings slot 7. Reordering the enum would break
        // this.
        const int shelf = (index - Shelf1Low) / 3;
        shelfSettings[index - Shelf1Low] = shelfGain(x);
        redesignShelf(shelf);
        break;
    }
    case Shelf1Hz:
    case Shelf2Hz:
    case ReverbShelfHz:
    {
        const int shelf = (index - Shelf1Low) / 3;
        shelfSettings[index - Shelf1Low] = shelfHzOf(shelf, x);
        redesignShelf(shelf);
        break;
    }
    case ToneHz:
        toneHz = toneHzOf(x);
        if (toneHighPass != 0)
            tone.setHP(0.0f, toneHz, 1.0f);
        else
            tone.setLP(0.0f, toneHz, 1.0f);
        break;
    case TailRoom: tail.setroomsize(x); break;
    case TailDamping: tail.setdamp(x); break;
    case TailWidth: tail.setwidth(x); break;
    case TailWet: tail.setwet(x); break;
    case TailDry: tail.setdry(x); break;
    default: break;
    }
}

void springrevb::redesignShelf(int shelf)
{
    // Same order as the groups of three in shelfSettings.
    FiltBiquad* filters[3] = {&shelf1, &shelf2, &reverbShelf};
    const double* s = shelfSettings + 3 * shelf;
    filters[shelf]->setSH(s[0], s[1], s[2]);
}

std::wstring springrevb::getParameterText(int index)
{
    return index >= 0 && index < Count ? FxBase::getParameterText(index) : L" ";
}

std::wstring springrevb::customText(int index, float stored)
{
    // The text is worked out from the held value, not the raw stored one.
    const float x = row(index).law.held(stored);
    switch (index)
    {
    case SpringLevel:
    case ReverbLevel: return decibelText(springrevbLevelGain(x));
    case Feedback: return wstringWithFormat(L"%1.0f", feedbackOf(x));
    case Delay: return wstringWithFormat(L"%d", delayOf(x));
    case Wet: return wstringWithFormat(L"%1.0f%%", 100.0f * x);
    case Shelf1Low:
    case Shelf1High:
    case Shelf2Low:
    case Shelf2High:
    case ReverbShelfLow:
    case ReverbShelfHigh: return decibelText(shelfGain(x));
    case Shelf1Hz:
    case Shelf2Hz:
    case ReverbShelfHz: return wstringWithFormat(L"%1.0fHz", shelfHzOf((index - Shelf1Low) / 3, x));
    case ToneHz: return wstringWithFormat(L"%1.0fHz", toneHzOf(x));
    // The tail rows read back what the tail holds (the stored value's setting).
    case TailRoom: return wstringWithFormat(L"%1.0f", 0.28f * tail.getroomsize() + 0.7f);
    case TailDamping: return wstringWithFormat(L"%1.0f", 100.0f * tail.getdamp());
    case TailWidth: return wstringWithFormat(L"%1.0f", 100.0f * tail.getwidth());
    // The factors 3 here and 2 below turn the tail's readings into gains: a wet reading of 1/3 or
    // a dry reading of 0.5 shows as 0 dB.
    case TailWet: return decibelText(3.0 * static_cast<double>(tail.getwet()));
    case TailDry: return decibelText(2.0 * static_cast<double>(tail.getdry()));
    default: return L" ";
    }
}

void springrevb::prepareForRate()
{
    resetLines();
    // With the line empty, both positions can restart at 0; runLoop derives the read position
    // again for each sample.
    writePosition = readPosition = 0;
    tail.setSampleRate(static_cast<int>(LibCommon::sampleRate));
}

void springrevb::resetLines()
{
    std::memset(line, 0, sizeof(line));
    // A buffer that has not been given memory yet has null data and is passed over.
    for (AutoBuffer* b : {&springInput, &reverbInput, &springOutput, &reverbOutput})
        if (b->data != nullptr)
            std::memset(b->data, 0, sizeof(float) * static_cast<size_t>(b->count));
    tail.resetLines();
}

void springrevb::clearBrokenStates()
{
    // One bad value in the line would come back through the feedback again and again, so the whole
    // line is scanned. processBlock does not call this function; the owner decides when to pay for
    // the scan.
    bool lineFinite = true;
    for (double v : line)
        lineFinite = lineFinite && v * 0.0 == 0.0;
    if (!lineFinite)
        std::memset(line, 0, sizeof(line));
    for (FiltBiquad* f : {&inputFilters[0], &inputFilters[1], &inputFilters[2], &inputFilters[3], &tone, &shelf1,
                          &shelf2, &reverbShelf})
        if (!f->stateIsFinite())
            f->reset();
    for (sprAllPassOrba& s : sections)
        if (!s.stateIsFinite())
            s.reset();
    for (AutoBuffer* b : {&feedbackBuffer, &previousOutputs})
        if (b->data != nullptr && !allFinite(b->data, b->count))
            std::memset(b->data, 0, sizeof(float) * static_cast<size_t>(b->count));
    // Written as a negated equality because a NaN fails every equality test and so lands in the
    // reset.
    if (!(lastLoopSample * 0.0f == 0.0f))
        lastLoopSample = 0.0f;
    if (!tail.isFinite())
        tail.reset();
}

void springrevb::process(const ProcessParam& param)
{
    // More than two channels are treated as two; this call writes no output past the second.
    processBlock(param.ppInputs, param.ppOutputs, param.iChannels >= 2 ? 2 : 1, param.iSamples);
}

void springrevb::processBlock(float* const* in, float* const* out, int channels, int n)
{
    if (n <= 0 || channels < 1)
        return;
    float* sIn = springInput.growTo(n);
    float* rIn = reverbInput.growTo(n);
    springOutput.growTo(n);
    float* rOut = reverbOutput.growTo(n);
    for (int i = 0; i < n; ++i)
    {
        // The mean keeps two identical channels at the level of a mono input.
        const float s = channels == 1 ? in[0][i] : 0.5f * (in[0][i] + in[1][i]);
        sIn[i] = rIn[i] = s;
    }

    const bool halfRate = LibCommon::sampleRate >= kHalfRateFrom;
    // An odd block loses its last sample here: 65 samples give a loop block of 32, and
    // toSystemRate fills the one left over.
    const int m = halfRate ? n / 2 : n;
    float* work = springWork.growTo(m > 0 ? m : 1);
    if (halfRate)
        upDown.dnSample(sIn, work, 2, m);
    else
        std::memcpy(work, sIn, sizeof(float) * static_cast<size_t>(n));
    // A single sample at half rate gives m = 0, so the filters and the loop are skipped and keep
    // their state.
    if (m > 0)
    {
        FiltBiquad* const input[] = {&inputFilters[0], &inputFilters[1], &inputFilters[2], &inputFilters[3]};
        FiltBiquad::vDSP_processChain(input, springtank::kInputFilters, work, work, m);
        runLoop(work, m);
    }
    toSystemRate(work, m, n);

    float* rInPtr[1] = {rIn};
    float* rOutPtr[1] = {rOut};
    // The tail runs at the full rate on its own copy of the input, so the spring filters do not
    // colour it.
    tail.vDSP_process(rInPtr, rOutPtr, 1, n);
    reverbShelf.vDSP_process(rOut, rOut, n);

    float* sOut = springOutput.data;
    for (int i = 0; i < n; ++i)
        sOut[i] = springLevel * sOut[i] + reverbLevel * rOut[i];
    FiltBiquad* const output[] = {&shelf1, &shelf2, &tone};
    FiltBiquad::vDSP_processChain(output, 3, sOut, sOut, n);

    // The knob scales only the tank's signal; the dry input passes at unity. Each input sample is
    // read before its output is written, so a channel may be processed in place.
    for (int k = 0; k < channels; ++k)
        for (int i = 0; i < n; ++i)
            out[k][i] = in[k][i] + wet * sOut[i];
}

void springrevb::runLoop(float* work, int m)
{
    float* fb = feedbackBuffer.growTo(m);
    float* previous = previousOutputs.growTo(m);
    if (m != loopLength)
    {
        // A new loop length starts the recirculation from silence.
        std::memset(fb, 0, sizeof(float) * static_cast<size_t>(m));
        std::memset(previous, 0, sizeof(float) * static_cast<size_t>(m));
        loopLength = m;
    }
    // Feedback is taken from the previous block at the same index, so a round trip includes the
    // block length. With m = 256 and a delay of 2500 it takes 256 + 2499 = 2755 samples, before
    // the dispersion.
    for (int i = 0; i < m; ++i)
        fb[i] = feedback * previous[i];
    sprAllPassOrba::processChain(sections, springtank::kSections, fb, m);

    for (int i = 0; i < m; ++i)
    {
        // The write position may rest at kLineLength after a sample, so it is wrapped before the
        // next write.
        if (writePosition == kLineLength)
            writePosition = 0;
        line[writePosition] = static_cast<double>(work[i] + fb[i]);
        ++writePosition;
        readPosition = writePosition - delay;
        // For example, write position 100 and delay 2500 give -2400, which becomes 6420.
        if (readPosition < 0)
            readPosition += kLineLength;
        // Reached only with delay 0 and the write position at the end, where the index would lie
        // just past the line.
        if (readPosition == kLineLength)
            readPosition = 0;
        const float y = static_cast<float>(line[readPosition]);
        // Safe to overwrite now, as fb already holds this block's feedback.
        previous[i] = y;
        work[i] = y;
    }
    // Needs m of at least 1, which processBlock checks before the call.
    lastLoopSample = work[m - 1];
}

void springrevb::toSystemRate(const float* work, int m, int n)
{
    float* sOut = springOutput.data;
    if (m == n)
    {
        std::memcpy(sOut, work, sizeof(float) * static_cast<size_t>(n));
        return;
    }
    upDown.upSample(work, sOut, 2, m);
    // An odd block's last sample has no loop sample of its own: it repeats
    // the last one the loop gave (never what the buffer held before).
    if (2 * m < n)
        sOut[n - 1] = lastLoopSample;
}
