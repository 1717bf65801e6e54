#pragma once

#include <string>

// The application's version text (set by the build from the project version).
std::string getBundleVersion();

// The program is built for 64-bit processors only.
bool is64BitsArch();

// The application's resource folder: "Resources" beside the running
// executable. The build copies the probe program and the application's data
// there; it holds what a macOS bundle keeps in its resources.
std::string getBundleResourcesPath();
