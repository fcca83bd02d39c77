/*
 * Plays the system alert and counts each one for tests.
 */
#include "ui/Beep.h"

#include <QApplication>

namespace {
int g_beeps = 0;
}

void alertBeep()
{
    ++g_beeps;
    QApplication::beep();
}

int alertBeepCount() { return g_beeps; }
