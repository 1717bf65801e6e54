/*
 * Asks GDK for the default display and walks its monitors, stopping at the first one scaled above
 * 1; failing to reach a display ends the query early.
 */
#include "Screen/ScreenQuery.h"

#include <gdk/gdk.h>

bool isRetina()
{
    // gdk_init_check fails quietly when no display can be opened.
    if (!gdk_init_check(nullptr, nullptr))
        return false;
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr)
        return false;
    const int monitors = gdk_display_get_n_monitors(display);
    for (int i = 0; i < monitors; ++i)
    {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        if (monitor != nullptr && static_cast<float>(gdk_monitor_get_scale_factor(monitor)) > 1.0f)
            return true;
    }
    return false;
}
