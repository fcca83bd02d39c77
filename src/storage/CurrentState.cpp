#include "storage/CurrentState.h"

#include "storage/ProgramDir.h"

QString currentStatePath() { return ProgramDir() + QLatin1String(CurrentStateFileName); }
