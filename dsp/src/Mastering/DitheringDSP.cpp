/*
 * Adds dither noise to a float signal, one random draw per sample, without rounding the signal
 * itself. SetInOutBitDepth and then SetDitherBit fix the size of the noise, and process adds what
 * NoiseGeneration returns after optional shaping. The shaping filters work on past noise that
 * carries over between blocks, so each separate signal needs its own object.
 */
#include "Mastering/DitheringDSP.h"

#include <atomic>
#include <ctime>

namespace
{
// E-weighted noise-shaping filters of Lipshitz, Vanderkooy and Wannamaker,
// "Minimally audible noise shaping" (1991).
constexpr float kPsych5[5] = {2.033f, -2.165f, 1.959f, -1.590f, 0.6149f};
constexpr float kPsych9[9] = {2.847f, -4.685f, 6.214f, -7.184f, 6.639f, -5.032f, 3.263f, -1.632f, 0.4191f};

std::atomic<uint64_t> instances{0};

float ditheringFir(const float* c, int count, const float* u)
{
    // Reads u[0] to u[count - 1], newest first, so kPsych9 needs a history of at least 9 values.
    float sum = 0.0f;
    for (int k = 0; k < count; ++k)
        sum += c[k] * u[k];
    return sum;
}
} // namespace

DitheringDSP::DitheringDSP()
{
    // Seeded once; the instance count keeps instances made in the same second apart.
    randomState = static_cast<uint64_t>(std::time(nullptr)) * 0x9E3779B97F4A7C15ull
                  + (instances.fetch_add(1) + 1) * 0xD1B54A32D192ED03ull;
}

int32_t DitheringDSP::nextRandom()
{
    // splitmix64, top 31 bits
    uint64_t z = (randomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The shift leaves 31 bits, so the result is never negative and % range falls in 0 to range -
    // 1.
    return static_cast<int32_t>(z >> 33);
}

void DitheringDSP::SetNoiseShaping(NoiseShapingType t)
{
    shaping = t;
    // Noise kept for the former filter must not leak into the new one.
    ClearSampleQueue();
}

void DitheringDSP::ClearSampleQueue()
{
    for (int k = 0; k < kHistory; ++k)
        noiseHistory[k] = shapedHistory[k] = 0.0f;
}

void DitheringDSP::SetInOutBitDepth(int in, int out)
{
    inBits = in;
    outBits = out;
}

void DitheringDSP::SetDitherBit(int bits)
{
    if (bits != 1 && bits != 2)
        return;
    // Uses the depths stored at this moment, so a later SetInOutBitDepth leaves range unchanged.
    // For 24 bits in, 16 out and bits = 1, the exponent is 9 and range 512.
    exponent = inBits > outBits ? bits + inBits - outBits : bits;
    range = 1 << exponent;
}

void DitheringDSP::process(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = in[i] + NoiseGeneration();
}

float DitheringDSP::NoiseGeneration()
{
    if (range < 1)
        return 0.0f;
    int b = 0;
    if (ditherType == Rectangular)
        b = nextRandom() % range;
    else if (ditherType == Triangular)
    {
        // Averaging two draws favours middle values: 100 and 301 give 200.
        const int first = nextRandom() % range;
        b = (first + nextRandom() % range) / 2;
    }
    // Centres and scales the draw: with range 512 and 24 bits, b = 0 gives -256 / 2^23, or -2^-15.
    const float v = static_cast<float>(b - range / 2) / static_cast<float>(1 << (inBits - 1 > 0 ? inBits - 1 : 0));
    return ApplyNoiseShaping(v);
}

void DitheringDSP::pushNoise(float v)
{
    for (int k = kHistory - 1; k > 0; --k)
        noiseHistory[k] = noiseHistory[k - 1];
    noiseHistory[0] = v;
}

float DitheringDSP::ProcessNYQuistFreq()
{
    const float* u = noiseHistory;
    const float* s = shapedHistory;
    // Runs before pushNoise, so u[0] is the previous sample's draw.
    const float r = u[0] - 1.1474f * u[1] + 0.5383f * u[2] - 0.352f * u[3] + 0.3475f * u[4] - 1.0587f * s[0]
                    - 0.0676f * s[1] + 0.6054f * s[2] + 0.2738f * s[3];
    for (int k = kHistory - 1; k > 0; --k)
        shapedHistory[k] = shapedHistory[k - 1];
    shapedHistory[0] = r;
    return r;
}

float DitheringDSP::ApplyNoiseShaping(float v)
{
    float r = v;
    switch (shaping)
    {
    case HighPass: r = v - 0.95f * noiseHistory[0]; break;
    case Nyquist: r = ProcessNYQuistFreq(); break;
    case Psych5: r = v - ditheringFir(kPsych5, 5, noiseHistory); break;
    case Psych9: r = v - ditheringFir(kPsych9, 9, noiseHistory); break;
    default: return v;
    }
    // The history takes the unshaped v, not r.
    pushNoise(v);
    return r;
}
