/*
 * Answers each request for the bundle folder with empty text.
 */
#include "BundleLocation.h"

std::string getBundlePath()
{
    return {};
}
