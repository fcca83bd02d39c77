#include "ui/WindowsUser.h"

#include "ui/CommProb.h"
#include "ui/Main.h"
#include "ui/Modal.h"
#include "ui/PortProblem.h"
#include "ui/Warning.h"

WindowsUser::WindowsUser(TfrmMain &main) : m_main(main) {}

int WindowsUser::message(int number) { return m_main.MessDialog(number); }

OutputRequest WindowsUser::chooseOutput(bool offerRestart)
{
    return m_main.warningWindow()->ShowWarning(offerRestart);
}

void WindowsUser::showCommunicationProblem(const PortFailure &failure)
{
    ::showCommunicationProblem(*m_main.problemWindow(), failure);
}

void WindowsUser::saveAppliedSettings() { m_main.saveAppliedSettings(); }
