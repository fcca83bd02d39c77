#pragma once
// What the apply and print sequences ask of the program, answered by its windows: messages through
// the message dialog, the output choice through the output-port window, the problem window, and
// the save of the applied settings.

#include "commands/Sequences.h"

class TfrmMain;

class WindowsUser : public SequenceUser {
public:
    explicit WindowsUser(TfrmMain &main);

    int message(int number) override;
    OutputRequest chooseOutput(bool offerRestart) override;
    void showCommunicationProblem(const PortFailure &failure) override;
    void saveAppliedSettings() override;

private:
    TfrmMain &m_main;
};
