/*
 * Registers a `SetSize` that ignores its context, leaving the result null.
 */
#include "NativeCommandHandler/WindowNativeCommandHandler.h"

WindowNativeCommandHandler::WindowNativeCommandHandler()
{
    functions.append({{"SetSize", [](NativeContext&) {}}});
}
