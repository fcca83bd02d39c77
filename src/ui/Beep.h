#pragma once
// The system's default alert, counted so tests can see refused keys and steps.

void alertBeep();
int alertBeepCount();
