#pragma once
// Creates the program's windows in their fixed order and runs the event loop.

class QApplication;

int runVeltool(QApplication &app);
