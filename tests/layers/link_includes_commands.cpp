#include "link/CommPort.h"
#include "commands/CommandStrings.h"
