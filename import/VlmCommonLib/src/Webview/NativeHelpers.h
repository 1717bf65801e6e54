#pragma once

#include <string>

// What only the operating system knows: where the application's resources
// are, the temporary folder, key codes, and a call stack for the log. Free
// functions with no state; any thread. (The screen-density query is
// Screen/ScreenQuery.h, shared with the probe; the version and the processor
// width are utility/BundleInfo.h.)

// The environment variable that moves the resource folder (tests, and the
// page's test host run from the build folder).
inline constexpr const char* kBundlePathVariable = "MIVO_BUNDLE_PATH";

// The application's resource folder: $MIVO_BUNDLE_PATH when it holds an
// absolute path, otherwise "Resources" beside the running executable, where
// the build puts the probe program and the application's data.
std::string getBundlePath();

// The user's temporary folder (JUCE's temporary-folder location).
std::string getSystemTemp();

// Resource folders of installed product bundles under the install prefix,
// the application's before the plug-in's; empty when neither is a folder.
std::string getMivoAmpBundlePath();
std::string getMivoAmp2BundlePath();

// The virtual key code for a key code of the page, 0 when it has none.
int virtualKeycodeFromJS(int pageKeycode);

// Logs entries 1 to 9 of the calling thread's stack as "caller: ..." lines.
void dumpCallStack();
