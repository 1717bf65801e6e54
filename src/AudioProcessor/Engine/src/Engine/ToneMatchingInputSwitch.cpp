#include "Engine/ToneMatchingInputSwitch.h"

namespace vlm::mivo
{
namespace
{
enum Command
{
    kStartSource = 100,
    kStopSource = 101,
    kStartTarget = 200,
    kStopTarget = 201,
    kPreview = 202,
    kCompute = 300,
};
} // namespace

ToneMatchingSwitch toneMatchingSwitch(float commandValue)
{
    // Codes are three digits: anything else (a stored 1e33, NaN) is no
    // command, and never reaches the cast, which could not hold it.
    const float scaled = commandValue * 1000.0f;
    const int code = scaled > -1000.0f && scaled < 1000.0f ? static_cast<int>(scaled) : -1;
    ToneMatchingSwitch s;
    if (code == kCompute)
        return s; // computing keeps listening where it listened
    s.setsInput = true;
    s.readsSignalPathInput = code == kStartTarget || code == kStopTarget || code == kPreview;
    switch (code)
    {
    case kStartSource:
        s.flagParam = 1;
        s.flagValue = 0.0f;
        break;
    case kStopSource:
        s.flagParam = 1;
        s.flagValue = 1.0f;
        break;
    case kStartTarget:
        s.flagParam = 2;
        s.flagValue = 0.0f;
        break;
    case kStopTarget:
        s.flagParam = 2;
        s.flagValue = 1.0f;
        break;
    default: break;
    }
    return s;
}
} // namespace vlm::mivo
