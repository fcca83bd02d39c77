#include "commands/CommandStrings.h"
#include "ui/SettingControls.h"
