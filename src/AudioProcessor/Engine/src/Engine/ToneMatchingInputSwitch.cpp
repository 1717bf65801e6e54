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
    const int code = static_cast<int>(commandValue * 1000.0f);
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
