#include "ui/WindowsUser.h"

#include "ui/CommProb.h"
#include "ui/Main.h"
#include "ui/Modal.h"
#include "ui/PortProblem.h"
#include "ui/Warning.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>

WindowsUser::WindowsUser(TfrmMain &main) : m_main(main) {}

int WindowsUser::message(int number) { return m_main.MessDialog(number); }

OutputRequest WindowsUser::outputChosenIn(TfrmWarning &window)
{
    OutputRequest output;
    const QString choice = window.OutputChoice();
    if (choice == QLatin1String("P")) {
        output.choice = OutputRequest::Choice::Port;
        output.port = window.cboPort->currentText();
        output.restart = window.cbxReboot->isChecked();
    } else if (choice == QLatin1String("F")) {
        output.choice = OutputRequest::Choice::File;
        output.file = window.SaveDialog1()->selectedFiles().value(0);
    }
    return output;
}

OutputRequest WindowsUser::chooseOutput(bool offerRestart)
{
    TfrmWarning &window = *m_main.warningWindow();
    window.ShowWarning(offerRestart);
    return outputChosenIn(window);
}

void WindowsUser::showCommunicationProblem(const PortFailure &failure)
{
    ::showCommunicationProblem(*m_main.problemWindow(), failure);
}

void WindowsUser::saveAppliedSettings() { m_main.saveAppliedSettings(); }
