#pragma once

#include <string>

// Resource folder of the application the probe belongs to. A probe run on its
// own belongs to no installed application and gets an empty text.
std::string getBundlePath();
