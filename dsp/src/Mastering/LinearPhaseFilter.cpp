/*
 * Designs one EQ band in two steps: type, gain, Q and frequency become biquad coefficients, then
 * the biquad's windowed impulse response becomes the FIR taps. GenerateFilterParam runs both; the
 * plain setters leave the taps as they were. SetFilterCoefLength has to come first, since it sizes
 * the tap vector and zeroes it. sameState compares what the next design depends on.
 */
#include "LinearPhaseFilter.h"

#include "Filters/DesignLimits.h"

#include <cmath>
#include <cstring>
#include <iterator>

void LinearPhaseFilter::SetFilterCoefLength(int length)
{
    firLength = length > 1 ? length : 1;
    fir.assign(static_cast<size_t>(firLength), 0.0f);
}

bool LinearPhaseFilter::sameBits(float a, float b)
{
    // Bits rather than ==: two NaNs with the same pattern match, while +0 and -0 differ.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool LinearPhaseFilter::sameState(const LinearPhaseFilter& other) const
{
    // The coefficients count as well as the settings, because an unlisted type keeps them and
    // builds its taps from them.
    const float mine[] = {gainDb, quality, frequency, a0, a1, a2, b0, b1, b2};
    const float theirs[] = {other.gainDb, other.quality, other.frequency, other.a0, other.a1,
                            other.a2,     other.b0,      other.b1,        other.b2};
    for (size_t i = 0; i < std::size(mine); ++i)
        if (!sameBits(mine[i], theirs[i]))
            return false;
    return type == other.type && firLength == other.firLength && fir.size() == other.fir.size() &&
           std::memcmp(fir.data(), other.fir.data(), sizeof(float) * fir.size()) == 0;
}

void LinearPhaseFilter::GenerateFilterParam()
{
    GenerateBiQuadkFilterParam();
    GenerateFIRFilter();
}

void LinearPhaseFilter::GenerateBiQuadkFilterParam()
{
    // 0 stays allowed (a low-pass at 0 Hz is silence); above 0.49 the section degenerates.
    float f = frequency > 0.0f ? frequency : 0.0f;
    f = f < kHighestFrequency ? f : kHighestFrequency;
    // A NaN fails the comparison too and takes the fallback; alpha below divides by q.
    const float q = quality > 0.0f ? quality : kFallbackQ;
    // Divided by 40, not 20, because a peak reaches A * A at its centre: 6 dB here gives A = 1.41
    // and a gain of 2.0.
    const float A = std::pow(10.0f, filterlimits::sectionGainDb(gainDb) / 40.0f);
    const float w0 = static_cast<float>(2.0 * M_PI * f);
    const float cosW = std::cos(w0);
    const float alpha = std::sin(w0) / (2.0f * q);
    const float s = 2.0f * std::sqrt(A) * alpha;
    switch (type)
    {
    case Peak:
        b0 = 1.0f + alpha * A, b1 = -2.0f * cosW, b2 = 1.0f - alpha * A;
        a0 = 1.0f + alpha / A, a1 = -2.0f * cosW, a2 = 1.0f - alpha / A;
        break;
    case LowShelf:
        b0 = A * ((A + 1.0f) - (A - 1.0f) * cosW + s);
        b1 = 2.0f * A * ((A - 1.0f) - (A + 1.0f) * cosW);
        b2 = A * ((A + 1.0f) - (A - 1.0f) * cosW - s);
        a0 = (A + 1.0f) + (A - 1.0f) * cosW + s;
        a1 = -2.0f * ((A - 1.0f) + (A + 1.0f) * cosW);
        a2 = (A + 1.0f) + (A - 1.0f) * cosW - s;
        break;
    case HighShelf:
        b0 = A * ((A + 1.0f) + (A - 1.0f) * cosW + s);
        b1 = -2.0f * A * ((A - 1.0f) + (A + 1.0f) * cosW);
        b2 = A * ((A + 1.0f) + (A - 1.0f) * cosW - s);
        a0 = (A + 1.0f) - (A - 1.0f) * cosW + s;
        a1 = 2.0f * ((A - 1.0f) - (A + 1.0f) * cosW);
        a2 = (A + 1.0f) - (A - 1.0f) * cosW - s;
        break;
    case LowPass:
        b0 = b2 = (1.0f - cosW) / 2.0f, b1 = 1.0f - cosW;
        a0 = 1.0f + alpha, a1 = -2.0f * cosW, a2 = 1.0f - alpha;
        break;
    case HighPass:
        b0 = b2 = (1.0f + cosW) / 2.0f, b1 = -(1.0f + cosW);
        a0 = 1.0f + alpha, a1 = -2.0f * cosW, a2 = 1.0f - alpha;
        break;
    default: break; // the last design stays
    }
}

void LinearPhaseFilter::GenerateFIRFilter()
{
    if (a0 == 0.0f)
        return; // nothing designed yet
    // Scales a0 to 1, so a repeat run on kept coefficients divides by 1 and changes nothing.
    b0 /= a0, b1 /= a0, b2 /= a0, a1 /= a0, a2 /= a0;
    a0 = 1.0f;

    float h[kResponseLength];
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    for (int i = 0; i < kResponseLength; ++i)
    {
        const float x = i == 0 ? 1.0f : 0.0f;
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        h[i] = y;
    }
    const int centre = (firLength - 1) / 2;
    // With one tap, L - 1 would make the window compute 0 / 0.
    const double span = firLength > 1 ? firLength - 1 : 1;
    for (int j = 0; j < firLength; ++j)
    {
        // Starts the response at the centre tap. With 5 taps the centre is 2, so j = 2 reads h[0],
        // while j = 0 gives -2 and wraps to h[1022], the late tail. The second % is needed because
        // C++ keeps the minus sign in a remainder.
        const int source = ((j - centre) % kResponseLength + kResponseLength) % kResponseLength;
        const double window = 0.54 - 0.46 * std::cos(2.0 * M_PI * j / span);
        fir[static_cast<size_t>(j)] = static_cast<float>(h[source] * window);
    }
}
