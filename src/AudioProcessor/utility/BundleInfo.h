#pragma once

#include <string>

// The application's version text (set by the build from the project version).
std::string getBundleVersion();

// The program is built for 64-bit processors only.
bool is64BitsArch();

// The resource folder is getBundlePath() of Webview/NativeHelpers.h.
