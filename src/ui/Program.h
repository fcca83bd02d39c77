#pragma once
// The program's windows, created in their fixed order with their real parents, and its run.

#include <memory>

class QApplication;
class TfrmAbout;
class TfrmAdvanced;
class TfrmCommProb;
class TfrmMain;
class TfrmWarning;

struct ProgramWindows {
    std::unique_ptr<TfrmMain> main;
    // Owned by the main window, which is their parent.
    TfrmAdvanced *advanced = nullptr;
    TfrmWarning *warning = nullptr;
    TfrmAbout *about = nullptr;
    TfrmCommProb *problem = nullptr;

    ProgramWindows();
    ProgramWindows(ProgramWindows &&) noexcept;
    ProgramWindows &operator=(ProgramWindows &&) noexcept;
    ~ProgramWindows();
};

// Main (its creation lists the printer types), advanced, output-port, About, communication problem,
// each with its help as designed. The message dialog is made on first use, since the main window's
// creation may already need it.
ProgramWindows createProgramWindows();

// Creates the windows, shows the main window and runs the event loop until it closes.
int runVeltool(QApplication &app);
