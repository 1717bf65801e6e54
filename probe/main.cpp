// DensityProbe: records in the application's flag file whether any screen is
// a high-density one. Takes no arguments, prints nothing, always exits 0.
#include "RetinaFlagFile.h"
#include "Screen/ScreenQuery.h"

int main(int, char**)
{
    updateCheckRetinaFile(isRetina());
    return 0;
}
