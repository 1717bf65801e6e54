#pragma once

#include <string>

namespace juce
{
class PropertySet;
}

namespace vlm
{

// The application's log key: the PEM text (SubjectPublicKeyInfo) of a 1024-bit
// RSA public key. Only the public half is part of the program; whoever reads
// the logs keeps the private half elsewhere.
extern const char pub_rsa[];

// Name of the setting that replaces the built-in log key.
extern const char* const kLogPublicKeySetting;

// The log key in force: the "logPublicKey" setting when it holds text, the
// built-in key otherwise (also when there are no settings).
std::string logPublicKeyFrom(const juce::PropertySet* settings);

} // namespace vlm
