#pragma once

#include <vector>

// One channel's delay line of the delay pedal: a sample is written at the
// write index, the index advances, and the read sits d samples behind the
// advanced index, linearly interpolated. Every read keeps its delay within
// 1 .. length - 1, so no delay (glided, modulated or jittered) leaves the
// line. The sample written is held to +-8 (+18 dBFS, beyond any played
// level): a loop whose gain reaches 1 then stays finite whatever enters it.
class PedalDelayLine
{
public:
    // Allocates `length` zeroed samples when the length changes (write index
    // back to 0); otherwise keeps the line as it is.
    void resize(int length);
    void clear();
    void restart() { writeIndex = 0; }

    int length() const { return static_cast<int>(line.size()); }
    // The longest delay a read may use.
    float longestDelay() const { return static_cast<float>(length() - 1); }
    // `delay` held within 1 .. length - 1 (NaN counts as 1).
    float heldDelay(float delay) const;

    void write(float x);
    // The sample `delay` samples behind the advanced write index.
    float read(float delay) const;
    // Adds x to the sample `delay` (held as a read's) samples behind the
    // advanced write index, held as a written sample is: a loop that feeds
    // back into a sample already written.
    void addBehind(float delay, float x);

    // The raw samples and the index of the one written last, for reads of
    // their own (truncated, multi-head, backward).
    const float* data() const { return line.data(); }
    int newestIndex() const { return writeIndex > 0 ? writeIndex - 1 : length() - 1; }

    static constexpr float kLargestSample = 8.0f;

private:
    std::vector<float> line;
    int writeIndex = 0;
};
