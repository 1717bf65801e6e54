#pragma once

#include "NativeCommandHandler/NativeCommandHandler.h"

// The "UserSettings" commands: the folders the page's file dialogs used last,
// kept in the user-settings file (Helper/UserSettingFile.h, written
// atomically, other keys kept). Each getter answers the desktop folder until
// a folder is stored.
class UserSettingsNativeCommandHandler : public NativeCommandHandler
{
public:
    UserSettingsNativeCommandHandler();
};
