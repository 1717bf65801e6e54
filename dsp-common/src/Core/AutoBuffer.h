#pragma once

#include <cstdint>

// A float buffer handed between effects, building blocks and the engine.
// It is held as a member or in fixed arrays and never copied.
struct AutoBuffer
{
    int32_t count = 0;
    float* data = nullptr;
    bool owns = false;

    AutoBuffer() = default;
    explicit AutoBuffer(int n) { resizeTo(n); }
    ~AutoBuffer() { reset(); }

    AutoBuffer(const AutoBuffer&) = delete;
    AutoBuffer& operator=(const AutoBuffer&) = delete;

    // Keeps the contents when n equals count; otherwise frees and returns n zeros.
    // A negative n fails like an allocation failure (std::bad_alloc).
    // The unchanged size is answered here, inline: the audio path asks every
    // block.
    float* resizeTo(int n) { return n == count ? data : reallocateTo(n); }
    // Scratch form: keeps the data (and its larger count) when it already holds
    // at least n floats, otherwise as resizeTo. A work buffer sized this way
    // allocates only for a block longer than any before, so a caller that
    // alternates block lengths stops allocating once it has seen its longest.
    float* growTo(int n) { return n <= count && data != nullptr ? data : resizeTo(n); }

    // Element-wise sum when both hold the same count; otherwise nothing changes.
    AutoBuffer& operator+=(AutoBuffer& other);

    void reset();

private:
    float* reallocateTo(int n);
};
