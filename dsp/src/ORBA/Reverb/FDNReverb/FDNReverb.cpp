/*
 * Builds a reverb from channel 0 in two parallel parts: a bank of feedback combs for the early
 * sound, and a set of delay lines fed back through a matrix for the late sound. Each part has its
 * own shelves and peak, then both are scaled by the mix, delayed together and added to the
 * undelayed dry signal. process() works sample by sample with the lines in double, while
 * process_vDSP() does the same work in pieces, mostly in float. Both advance the same lines and
 * filters, so either can carry on from the other's state. Line lengths follow the sample rate, and
 * the decay filters follow those lengths, so a change to one has to be carried through to the
 * other.
 */
#include "ORBA/Reverb/FDNReverb/FDNReverb.h"

#include "Core/LibCommon.h"
#include "Core/TapSums.h"
#include "Core/TargetClones.h"
#include "Filters/DesignLimits.h"

#include <algorithm>
#include <cmath>

namespace
{
// Every knob starts at 0.2 and reads as tenths; the mappings are in applyParameter.
constexpr ParameterLaw kFDNReverbKnob = law::tenths();
// clang-format off
constexpr ParameterRow kFDNReverbParameters[FDNReverb::Count] = {
    {nullptr, 0.2f, kFDNReverbKnob}, {nullptr, 0.2f, kFDNReverbKnob}, {nullptr, 0.2f, kFDNReverbKnob}, // levels
    {nullptr, 0.2f, kFDNReverbKnob}, {nullptr, 0.2f, kFDNReverbKnob}, {nullptr, 0.2f, kFDNReverbKnob}, // early low shelf
    {nullptr, 0.2f, kFDNReverbKnob}, {nullptr, 0.2f, kFDNReverbKnob}, {nullptr, 0.2f, kFDNReverbKnob}, // early peak
    {nullptr, 0.2f, kFDNReverbKnob}, {nullptr, 0.2f, kFDNReverbKnob}, {nullptr, 0.2f, kFDNReverbKnob}, // early high shelf
    {nullptr, 0.2f, kFDNReverbKnob}, {nullptr, 0.2f, kFDNReverbKnob}, {nullptr, 0.2f, kFDNReverbKnob}, // late low shelf
    {nullptr, 0.2f, kFDNReverbKnob}, {nullptr, 0.2f, kFDNReverbKnob}, {nullptr, 0.2f, kFDNReverbKnob}, // late peak
    {nullptr, 0.2f, kFDNReverbKnob}, {nullptr, 0.2f, kFDNReverbKnob}, {nullptr, 0.2f, kFDNReverbKnob}, // late high shelf
    {nullptr, 0.2f, kFDNReverbKnob}, {nullptr, 0.2f, kFDNReverbKnob}, {nullptr, 0.2f, kFDNReverbKnob}, // decay
    {nullptr, 0.2f, kFDNReverbKnob}, {nullptr, 0.2f, kFDNReverbKnob}, {nullptr, 0.2f, kFDNReverbKnob}, // mix, pre-delay, boost
};
// clang-format on

struct FloatMatrix
{
    float m[fdn::kLines][fdn::kLines];
};

constexpr FloatMatrix toFloat()
{
    FloatMatrix f{};
    for (int r = 0; r < fdn::kLines; ++r)
        for (int c = 0; c < fdn::kLines; ++c)
            f.m[r][c] = static_cast<float>(fdn::kFeedbackMatrix[r][c]);
    return f;
}
// The block path's single-precision copy of the matrix.
constexpr FloatMatrix kBlockMatrix = toFloat();

float fdnReverbDecibels(float db)
{
    return std::pow(10.0f, db / 20.0f);
}

// Maps 0..1 to a Q of 0.2..10; the starting 0.2 gives 2.16.
float qOf(float v)
{
    return static_cast<float>(9.8 * static_cast<double>(v) + 0.2);
}
} // namespace

// Both indices move downwards through the buffer, so the slot `length` above the write position
// holds the sample written that many steps ago. With write 0 and length 3, read is 3, and three
// steps later it reaches slot 0.
void FDNReverb::Line::setLength(int64_t samplesLong)
{
    // At least 1 keeps the read slot apart from the write slot; at most capacity - 1 means one
    // subtraction is enough to wrap.
    length = std::clamp<int64_t>(samplesLong, 1, kLineCapacity - 1);
    read = write + length;
    if (read > kLineCapacity - 1)
        read -= kLineCapacity;
}

FDNReverb::FDNReverb() : FxBase(kFDNReverbParameters, Count)
{
    // All lines share this one allocation and hold raw pointers into it, so the vector must not be
    // resized afterwards.
    lineMemory.assign(static_cast<size_t>(kAllLines) * kLineCapacity, 0.0);
    for (int i = 0; i < kAllLines; ++i)
        lines[i].samples = lineMemory.data() + static_cast<size_t>(i) * kLineCapacity;
    // Filter blocks never exceed kMaxChunkSamples, because blockPieceLimit() caps the pieces
    // there.
    for (FiltBiquad* f : {&earlyLowShelf, &earlyHighShelf, &earlyPeak, &lateLowShelf, &lateHighShelf, &latePeak,
                          &earlyBoost})
        f->reserveBlock(kMaxChunkSamples);
    start();
    // A new core runs without pre-delay until the knob is set again or the core is reset.
    resetLines();
}

// Scales a length given for 44.1 kHz and drops the fraction: 1000 samples become 1088 at 48 kHz.
int FDNReverb::lengthAtRate(float length44k)
{
    const float product = length44k * LibCommon::sampleRate;
    return static_cast<int>(static_cast<double>(product) / 44100.0);
}

// Only the matrix lines count here, as runBlockPiece() reads their whole piece before writing any
// of it. The combs run sample by sample in early() and set no limit. The floor of 1 keeps the loop
// in process_vDSP() moving.
int FDNReverb::blockPieceLimit() const
{
    int shortest = kMaxChunkSamples;
    for (int i = 0; i < fdn::kLines; ++i)
        shortest = std::min(shortest, static_cast<int>(lines[i].length));
    return std::max(shortest, 1);
}

// The matrix lines come first in the array and the combs follow from index kLines; early() relies
// on that layout.
void FDNReverb::assignLengths()
{
    for (int i = 0; i < fdn::kLines; ++i)
        lines[i].setLength(lengthAtRate(fdn::kLineLengths44k[i]));
    for (int k = 0; k < fdn::kCombs; ++k)
        lines[fdn::kLines + k].setLength(lengthAtRate(fdn::kCombLengths44k[k]));
}

void FDNReverb::resetLines()
{
    std::fill(lineMemory.begin(), lineMemory.end(), 0.0);
    for (Line& line : lines)
    {
        line.write = 0;
        // Keeps the length but places the read index again, since the write index has just moved
        // to 0.
        line.setLength(line.length);
    }
    preDelayLine.reset();
    preDelayLine.rewind();
    preDelay = 0;
}

void FDNReverb::prepareForRate()
{
    resetLines();
    assignLengths();
}

// Clears filter memory only; sound still in the delay lines goes on circulating unless
// resetLines() runs too.
void FDNReverb::resetFilters()
{
    for (FdnLineSection& s : sections)
        s.reset();
    for (FiltBiquad* f : {&earlyLowShelf, &earlyHighShelf, &earlyPeak, &lateLowShelf, &lateHighShelf, &latePeak,
                          &earlyBoost})
        f->reset();
}

// Designs a first-order shelf that gives a line its loss per pass: g0 at low and gpi at high
// frequencies, chosen so that the level falls by 60 dB in timeLow and timeHigh seconds. For a
// 4410-sample line at 44100 Hz and 2 s, loss is -6 and g0 is 10^(-6/40), about 0.71 or -3 dB;
// twenty such passes make up the 60 dB. Both times must be above 0.
void FDNReverb::designShelf(double* coefficients, long delay, double crossoverHz, double timeLow, double timeHigh)
{
    const float fs = LibCommon::sampleRate;
    const float fs2 = fs + fs;
    const double fc = filterlimits::biquadCorner(static_cast<float>(crossoverHz), fs);
    const double loss = -60.0 * static_cast<double>(delay) / fs;
    const double g0 = std::pow(10.0, loss / (20.0 * timeLow));
    const double gpi = std::pow(10.0, loss / (20.0 * timeHigh));
    // The tangent offsets the frequency warping of the bilinear transform, so the crossover lands
    // where it was asked for.
    const double w = fs2 * std::tan(fc * 6.2832 / fs2);
    // Puts the pole at w * sqrt(gpi / g0) and the zero at w * sqrt(g0 / gpi). The crossover is
    // their geometric mean, where the gain lies halfway between g0 and gpi in dB. Equal times give
    // a flat gain.
    const double s = w * std::sqrt(gpi / g0);
    const double a = gpi * fs2 / s;
    const double b = fs2 / s;
    coefficients[0] = (g0 + a) / (1.0 + b);
    coefficients[1] = (g0 - a) / (1.0 + b);
    coefficients[2] = (1.0 - b) / (1.0 + b);
}

// Longer lines get more loss per pass, so all lines die away at the same pace. Each section
// depends on both times and the crossover, so a change to any of the three redesigns the whole
// set.
void FDNReverb::designLineSections()
{
    for (int i = 0; i < fdn::kLines; ++i)
    {
        double c[3];
        designShelf(c, lengthAtRate(fdn::kLineLengths44k[i]), crossover, tLow, tHigh);
        sections[i].setCoefficients(c[0], c[1], c[2]);
    }
}

void FDNReverb::applyParameter(int index, float v)
{
    switch (index)
    {
    // The level knobs are centred on 0 dB at 0.5; the starting 0.2 gives -9 dB here.
    case DryLevel: dryLevel = fdnReverbDecibels(30.0f * v - 15.0f); break;
    case EarlyLevel: earlyLevel = fdnReverbDecibels(18.0f * v - 9.0f); break;
    case InputLevel: inputLevel = fdnReverbDecibels(48.0f * v - 24.0f); break;
    // A filter needs its three knobs together, so a change to any one redesigns it from the stored
    // values, which must already include the new one. Shelf gain runs from -30 to +10 dB and is
    // flat at 0.75; peak gain runs from -15 to +15 dB and is flat at 0.5.
    case EarlyLowShelfHz:
    case EarlyLowShelfQ:
    case EarlyLowShelfGain:
        earlyLowShelf.setLS(40.0f * value(EarlyLowShelfGain) - 30.0f, 480.0f * value(EarlyLowShelfHz) + 20.0f,
                            qOf(value(EarlyLowShelfQ)));
        break;
    case EarlyPeakHz:
    case EarlyPeakGain:
    case EarlyPeakQ:
        earlyPeak.setPK(30.0f * value(EarlyPeakGain) - 15.0f, 4900.0f * value(EarlyPeakHz) + 100.0f,
                        qOf(value(EarlyPeakQ)));
        break;
    case EarlyHighShelfHz:
    case EarlyHighShelfQ:
    case EarlyHighShelfGain:
        earlyHighShelf.setHS(40.0f * value(EarlyHighShelfGain) - 30.0f, 9000.0f * value(EarlyHighShelfHz) + 1000.0f,
                             qOf(value(EarlyHighShelfQ)));
        break;
    case LateLowShelfHz:
    case LateLowShelfQ:
    case LateLowShelfGain:
        lateLowShelf.setLS(40.0f * value(LateLowShelfGain) - 30.0f, 480.0f * value(LateLowShelfHz) + 20.0f,
                           qOf(value(LateLowShelfQ)));
        break;
    case LatePeakHz:
    case LatePeakGain:
    case LatePeakQ:
        latePeak.setPK(30.0f * value(LatePeakGain) - 15.0f, 4900.0f * value(LatePeakHz) + 100.0f,
                       qOf(value(LatePeakQ)));
        break;
    case LateHighShelfHz:
    case LateHighShelfQ:
    case LateHighShelfGain:
        lateHighShelf.setHS(40.0f * value(LateHighShelfGain) - 30.0f, 9000.0f * value(LateHighShelfHz) + 1000.0f,
                            qOf(value(LateHighShelfQ)));
        break;
    case DecayLow:
        // Gives 0.01 to 10 s. The 0.01 keeps designShelf() from dividing by zero at the bottom of
        // the knob.
        tLow = 9.99 * v + 0.01;
        designLineSections();
        break;
    case DecayHigh:
        tHigh = 5.99 * v + 0.01;
        designLineSections();
        break;
    case DecayCrossover:
        // An exponential sweep from 50 Hz to 16 kHz, with about 894 Hz at the middle of the knob.
        crossover = 50.0 * std::pow(10.0, 2.505149978319906 * v);
        designLineSections();
        break;
    case Mix: mix = v; break;
    case PreDelay:
        // Up to 100 ms in whole samples, held to the last position inside the pre-delay line.
        preDelay = std::min(static_cast<int>(LibCommon::sampleRate * (0.1f * v)), kPreDelayCapacity - 1);
        break;
    case EarlyBoostHz: earlyBoost.setPK(7.5f, 750.0f * v + 250.0f, 1.0f); break;
    default: break;
    }
}

float FDNReverb::early(float x)
{
    double e = 0.0;
    for (int k = 0; k < fdn::kCombs; ++k)
    {
        Line& comb = lines[fdn::kLines + k];
        const double y = comb.samples[comb.read];
        // Half of the output goes back in, so the echoes of one impulse leave the comb as 1, 0.5,
        // 0.25 and so on. The sum below takes y and not x, so nothing is heard before the first
        // comb length has passed.
        comb.samples[comb.write] = 0.5 * y + x;
        e += fdn::kCombGains[k] * y;
        comb.step();
    }
    return static_cast<float>(e);
}

float FDNReverb::preDelayed(float wet, float x)
{
    // The write comes before the read so that a pre-delay of 0 can return this very sample. The
    // dry part bypasses the line and is never delayed.
    preDelayLine.write(wet);
    return dryLevel * ((1.0f - mix) * x) + preDelayLine.sampleAt(preDelay);
}

void FDNReverb::process(float** inputs, float** outputs, int samples)
{
    const float* in = inputs[0];
    float* out = outputs[0];
    for (int j = 0; j < samples; ++j)
    {
        const float x = in[j];
        float e = early(x);
        e = earlyBoost.tick(earlyPeak.tick(earlyHighShelf.tick(earlyLowShelf.tick(e)))) * earlyLevel;
        double o[fdn::kLines];
        // Each matrix row needs the output of every line, so all are read before any line is
        // written or stepped.
        for (int c = 0; c < fdn::kLines; ++c)
            o[c] = lines[c].samples[lines[c].read];
        const double fed = static_cast<double>(inputLevel) * (0.5 * static_cast<double>(x));
        double late = 0.0;
        for (int r = 0; r < fdn::kLines; ++r)
        {
            double f = 0.0;
            for (int c = 0; c < fdn::kLines; ++c)
                f += fdn::kFeedbackMatrix[r][c] * o[c];
            // The late output is the sum of the matrix rows, taken before the new input and the
            // decay section come in.
            late += f;
            lines[r].samples[lines[r].write] = sections[r].tick(fed + f);
        }
        for (int r = 0; r < fdn::kLines; ++r)
            lines[r].step();
        const float t = latePeak.tick(lateHighShelf.tick(lateLowShelf.tick(static_cast<float>(late))));
        out[j] = preDelayed(t * mix + e * mix, x);
    }
}

void FDNReverb::process_vDSP(float** inputs, float** outputs, int samples)
{
    // A limit of 64 would split 100 samples into pieces of 64 and 36.
    const int limit = blockPieceLimit();
    for (int done = 0; done < samples; done += limit)
        runBlockPiece(inputs[0] + done, outputs[0] + done, std::min(limit, samples - done));
}

namespace
{
// Row r of the matrix times the lines' outputs, sample by sample: each sum
// from 0 over the lines in order, as one sample at a time adds them.
MIVO_VECTOR_CLONES void mixLines(const float* row, const float (*outputs)[kMaxChunkSamples], float* out, int n)
{
    tapsums::sum(row, fdn::kLines, [&](int c) { return outputs[c]; }, out, n);
}
} // namespace

// Runs the stages of process() one after another over a whole piece. The caller must keep n within
// blockPieceLimit(). Since y is first written in the last loop, after all other uses of x, it may
// be the same array as x.
void FDNReverb::runBlockPiece(const float* x, float* y, int n)
{
    const auto& matrix = kBlockMatrix.m;
    for (int j = 0; j < n; ++j)
        earlyBlock[j] = early(x[j]);
    // Same order as the nested calls in process(), innermost first.
    FiltBiquad* const earlyFilters[] = {&earlyLowShelf, &earlyHighShelf, &earlyPeak, &earlyBoost};
    FiltBiquad::vDSP_processChain(earlyFilters, 4, earlyBlock, earlyBlock, n);
    for (int j = 0; j < n; ++j)
        earlyBlock[j] *= earlyLevel;

    // The lines' outputs for the whole piece first: the piece is never longer
    // than the shortest line, so no read meets a sample written in it.
    for (int c = 0; c < fdn::kLines; ++c)
    {
        const double* samples = lines[c].samples;
        float* o = lineOutput[c];
        for (int j = 0; j < n; ++j)
        {
            // The read index moves downwards, so sample j lies j slots below it. A piece is
            // shorter than the buffer, so one wrap is enough.
            int64_t at = lines[c].read - j;
            if (at < 0)
                at += kLineCapacity;
            o[j] = static_cast<float>(samples[at]);
        }
    }
    std::fill(lateBlock, lateBlock + n, 0.0f);
    for (int r = 0; r < fdn::kLines; ++r)
    {
        float* f = lineInput[r];
        mixLines(matrix[r], lineOutput, f, n);
        for (int j = 0; j < n; ++j)
        {
            // The late sum has to take f before the next line adds the input to it, or the direct
            // sound would leak into the tail.
            lateBlock[j] += f[j];
            f[j] = inputLevel * (0.5f * x[j]) + f[j];
        }
    }
    float* rows[fdn::kLines];
    for (int r = 0; r < fdn::kLines; ++r)
        rows[r] = lineInput[r];
    FdnLineSection::processBlocks<fdn::kLines>(sections, rows, n);
    for (int r = 0; r < fdn::kLines; ++r)
    {
        // Written only after every line's output for the piece has been read; step() also brings
        // the read index forward for the next piece.
        Line& line = lines[r];
        for (int j = 0; j < n; ++j)
        {
            line.samples[line.write] = lineInput[r][j];
            line.step();
        }
    }
    FiltBiquad* const lateFilters[] = {&lateLowShelf, &lateHighShelf, &latePeak};
    FiltBiquad::vDSP_processChain(lateFilters, 3, lateBlock, lateBlock, n);
    for (int j = 0; j < n; ++j)
        y[j] = preDelayed(lateBlock[j] * mix + earlyBlock[j] * mix, x[j]);
}
