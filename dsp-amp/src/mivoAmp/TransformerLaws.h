#pragma once

// The settings and knob laws of the output-transformer block, as small pure
// functions and tables (knob values normalised 0..1).
namespace transformerlaw
{
// Envelope speeds and maximum compression of the sag stage.
struct SagSpeed
{
    float ratioExponent; // ratio = 10^(taper x exponent)
    float attackMinMs, attackRangeMs;
    float releaseMinMs, releaseRangeMs;
};

// "FAST", "NORMAL" and "SAG": chosen below 0.0005, below 0.0015, otherwise.
inline constexpr SagSpeed kSagSpeeds[] = {
    {1.5f, 0.01f, 135.0f, 10.0f, 340.0f},
    {3.0f, 1.0f, 160.0f, 50.0f, 500.0f},
    {5.0f, 10.0f, 200.0f, 100.0f, 800.0f},
};
const SagSpeed& sagSpeed(float v);

// The transformer's voicing: one peak and one high shelf.
struct TransformerType
{
    const wchar_t* text;
    float peakDb, peakHz, peakQ;
    float shelfDb, shelfHz, shelfQ; // shelf q: slope S = q / 4
};

// Codes 0, 0.001, 0.002 (matched exactly); anything else is "Pure".
inline constexpr TransformerType kTransformerTypes[] = {
    {L"Transformer Type: American", -2.5f, 450.0f, 0.6f, 2.5f, 2500.0f, 2.3f},
    {L"Transformer Type: British", 1.5f, 102.0f, 1.0f, 3.1f, 3000.0f, 2.0f},
    {L"Transformer Type: Fat Style", 3.5f, 92.0f, 0.7f, 4.0f, 2500.0f, 2.5f},
    {L"Transformer Type: Pure", 0.0f, 100.0f, 0.7f, 0.0f, 2500.0f, 2.5f},
};
const TransformerType& transformerType(float v);

// Input and output level: -12 to +12 dB, as a linear gain.
float levelGain(float v);
// Compression ratio: 10^(audio taper(v) x exponent).
float ratio(float v, float exponent);
// Attack and release laws (fractions of their ranges).
float attackShare(float v);
float releaseShare(float v);
// Threshold in dB: offset + (1 - v) x 19 - 25.
float thresholdDb(float offsetDb, float v);
// Makeup gain for linear threshold t and the given ratio, with r2 = (ratio + 1) / 2:
// (t^2 - 2t + 1 - r2) / (r2 t^2 - 2 r2 t).
float makeupGain(float threshold, float ratio);
} // namespace transformerlaw
