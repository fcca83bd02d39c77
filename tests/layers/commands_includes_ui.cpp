#include "commands/CommandStrings.h"
#include "ui/Bindings.h"
