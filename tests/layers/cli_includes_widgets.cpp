#include "cli/CommandLine.h"
#include <QWidget>
