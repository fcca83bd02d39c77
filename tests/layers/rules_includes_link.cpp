#include "rules/SpoolRules.h"
#include "link/CommPort.h"
