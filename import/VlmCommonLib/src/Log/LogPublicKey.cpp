/*
 * Supplies the PEM text of the log key, preferring a configured value over the built-in one.
 */
#include "Log/LogPublicKey.h"

#include <juce_core/juce_core.h>

namespace vlm
{

const char pub_rsa[] = "-----BEGIN PUBLIC KEY-----\n"
                       "MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQCwPY/mkmngw8l3//iDHXm1uc8J\n"
                       "V7eOWIqD/z8hxYtacaMYxD8/OHzrDxk+NY81E7LUVCQQ8reLz5aoNaJeyMvUWvxI\n"
                       "VU7VsvDAgzkizKwsOZuMAiopWjgzwvbdLWwLXKhdBdzvPmkOLgHd9PPwnnp0ZWnc\n"
                       "Evu5svsjLZpe3WSkxQIDAQAB\n"
                       "-----END PUBLIC KEY-----\n";

const char* const kLogPublicKeySetting = "logPublicKey";

std::string logPublicKeyFrom(const juce::PropertySet* settings)
{
    if (settings != nullptr)
    {
        const juce::String configured = settings->getValue(kLogPublicKeySetting);
        // Trimming serves only this test: a setting of nothing but whitespace counts as unset,
        // while other text is returned with its surrounding whitespace.
        if (configured.trim().isNotEmpty())
            return configured.toStdString();
    }
    return pub_rsa;
}

} // namespace vlm
