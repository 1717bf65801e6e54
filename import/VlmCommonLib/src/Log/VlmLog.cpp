/*
 * Turns the variadic logging call into a va_list and hands it to the ILogManager singleton.
 */
#include "Log/VlmLog.h"

#include "Log/ILogManager.h"

void VlmLogWithSrcLocation(unsigned type, const char* sourceFile, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ILogManager::GetInstance().Output(type, sourceFile, line, format, args);
    va_end(args);
}
