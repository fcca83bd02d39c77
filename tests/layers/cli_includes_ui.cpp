#include "commands/CommandStrings.h"
#include "ui/Main.h"
