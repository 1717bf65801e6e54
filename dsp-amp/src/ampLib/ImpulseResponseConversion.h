#pragma once

#include <vector>

class Resample;

// A response of any rate brought to the engine rate with its level kept:
// shared by the impulse-response loader and the cabinet engines' converter.
struct ImpulseResponseConversion
{
    std::vector<float> samples; // the converted samples, then zeros up to the capacity
    int count = 0;              // how many were converted
    float levelCorrection = 1.0f;
};

// Converts `n` samples by `ratio` (output rate / input rate) into a buffer of
// `capacity` floats. The resampler is reset first, so the result never depends
// on what it converted before. The level correction is the energy ratio
// source / converted, used as an amplitude factor: a response spread over
// `ratio` times as many samples convolves to `ratio` times the level.
ImpulseResponseConversion convertImpulseResponse(Resample& resampler, const float* source, int n, float ratio,
                                                 int capacity);
