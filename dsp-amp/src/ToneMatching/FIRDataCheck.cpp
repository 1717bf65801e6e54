/*
 * Compares magnitude sums to tell whether a FIR is centred in its length and, if so, rewrites it
 * in place as minimum phase. The static check serves any caller's array; the binary data calls
 * keep one FIR and run the same check on it.
 */
#include "ToneMatching/FIRDataCheck.h"

#include "Core/VectorOps.h"
#include "Fir/MinPhaseTransform.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr ParameterRow kFIRDataCheckParameters[FIRDataCheck::Count] = {
    {nullptr, 0.0f, law::tenths()},
};
// Below this the first quarter is silence rather than a filter's start.
constexpr double kQuietStart = 1e-5;
constexpr double kCentredRatio = 3.0;

float magnitudeSum(const float* h, int n)
{
    float s = 0.0f; // single precision, as the stored filters were checked
    for (int i = 0; i < n; ++i)
        s += std::fabs(h[i]);
    return s;
}
} // namespace

FIRDataCheck::FIRDataCheck() : FxBase(kFIRDataCheckParameters, Count)
{
    taps.resizeTo(workingLength);
    start();
}

bool FIRDataCheck::MinimumPhaseCheck(float* h, int n)
{
    if (h == nullptr || n < 4)
        return false;
    const int quarter = n / 4;
    const int eighth = n / 8;
    // With 2048 taps, A covers 0 to 511 and B covers 768 to 1279, the window around the centre at
    // 1024.
    const double A = magnitudeSum(h, quarter);
    const double B = magnitudeSum(h + quarter + eighth, quarter);
    // Written as a negated test so that NaN sums also leave the taps alone. With A at 1, B at 3 is
    // not enough.
    if (!(A > kQuietStart && B > kCentredRatio * A))
        return false;
    std::vector<double> wide(h, h + n);
    fir::calcMinPhaseTransform(wide.data(), n, 2);
    for (int i = 0; i < n; ++i)
        h[i] = static_cast<float>(wide[static_cast<size_t>(i)]);
    return true;
}

int FIRDataCheck::getBinaryDataSize(int dataId)
{
    // In bytes: 0 until a FIR has been accepted, then 8192.
    return dataId == 0 && hasData == 1 ? kBytes : 0;
}

bool FIRDataCheck::getBinaryData(int dataId, void* buffer, int bufferSize)
{
    // Never write past the caller's buffer.
    if (dataId != 0 || hasData != 1 || buffer == nullptr || bufferSize < kBytes)
        return false;
    std::memcpy(buffer, taps.data, kBytes);
    return true;
}

bool FIRDataCheck::setBinaryData(int dataId, void* data, int size)
{
    if (dataId != 0 || data == nullptr || size != kBytes)
        return false;
    // Set before the check, so a FIR that needs no conversion can still be read back although the
    // call answers false. A refused call leaves the previous FIR in place.
    hasData = 1;
    vops::clear(taps.data, workingLength);
    std::memcpy(taps.data, data, kBytes);
    return MinimumPhaseCheck(taps.data, workingLength);
}
