#pragma once
// What the apply and print sequences ask of the program, answered by its windows: messages through
// the message dialog, the output choice through the output-port window, the problem window, the
// error box, and the save of the applied settings.

#include "commands/CountingChannel.h"
#include "commands/SendHistory.h"

class TfrmMain;

// One user action's answers. The current-state file is read once, when the output is chosen: the
// output-port window, the warning about a state file that could not be read and the channels all
// go by that one reading of the device map.
class WindowsUser : public SequenceUser {
public:
    explicit WindowsUser(TfrmMain &main);

    int message(int number) override;
    OutputRequest chooseOutput(bool offerRestart) override;
    void showCommunicationProblem(const PortFailure &failure) override;
    void showFileProblem(const PortFailure &failure) override;
    void saveAppliedSettings() override;

    // The channels for the output chosen, by the device map read when it was chosen, counting what
    // passes for the history.
    ChannelFactory channels();
    // What the action came to, on standard error as well (tellOnTerminal).
    void tellOnTerminal(const PortResult &result) const;
    // The action's row in the printer history, where an output was chosen. A row the history could
    // not take, and a history found damaged and moved aside, are told on standard error: the send
    // is over, and the windows' messages stay as they are.
    void record(const SendContent &content, const PortResult &result) const;

private:
    TfrmMain &m_main;
    PortDeviceMap m_devices;
    OutputRequest m_output; // as chosen
    ChannelCount m_count;
};
