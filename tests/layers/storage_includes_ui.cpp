#include "storage/ProfileFile.h"
#include "ui/Main.h"
