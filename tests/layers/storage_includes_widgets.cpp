#include "storage/ProfileFile.h"
#include <QWidget>
