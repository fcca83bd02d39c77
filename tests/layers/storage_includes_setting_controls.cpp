#include "storage/SettingsModel.h"
#include "ui/SettingControls.h"
