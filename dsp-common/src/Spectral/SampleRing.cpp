#include "Spectral/SampleRing.h"

#include "Core/VectorOps.h"

#include <algorithm>

void SampleRing::resize(int capacity)
{
    buffer.resizeTo(capacity);
    clear();
}

void SampleRing::clear()
{
    if (buffer.data != nullptr)
        vops::clear(buffer.data, buffer.count);
    stored = writeIndex = readIndex = 0;
}

int SampleRing::write(const float* in, int n)
{
    const int taken = std::clamp(n, 0, space());
    int done = 0;
    while (done < taken)
    {
        const int run = std::min(taken - done, buffer.count - writeIndex);
        vops::copy(in + done, buffer.data + writeIndex, run);
        done += run;
        writeIndex = (writeIndex + run) % buffer.count;
    }
    stored += taken;
    return taken;
}

void SampleRing::read(float* out, int n)
{
    const int taken = std::clamp(n, 0, static_cast<int>(stored));
    int done = 0;
    while (done < taken)
    {
        const int run = std::min(taken - done, buffer.count - readIndex);
        vops::copy(buffer.data + readIndex, out + done, run);
        done += run;
        readIndex = (readIndex + run) % buffer.count;
    }
    stored -= taken;
    if (taken < n)
        vops::clear(out + taken, n - taken);
}
