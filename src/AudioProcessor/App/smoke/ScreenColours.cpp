/*
 * Copies the root window of the default X display into an image and counts the distinct pixel
 * values in it, over a connection opened and closed within the call.
 */
#include "ScreenColours.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <set>

// Xlib stays in this file: its macros (None, Status...) clash with GoogleTest.
int distinctScreenColours()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return -1;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    int count = -1;
    if (image != nullptr)
    {
        std::set<unsigned long> colours;
        // Samples every second pixel of every second row, about a quarter of them: 1280 by 800
        // gives 640 * 400 = 256000 lookups.
        for (int y = 0; y < attributes.height; y += 2)
            for (int x = 0; x < attributes.width; x += 2)
                colours.insert(XGetPixel(image, x, y));
        count = static_cast<int>(colours.size());
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return count;
}
