#include "ui/WindowsUser.h"

#include "link/PortNames.h"
#include "storage/CurrentState.h"
#include "storage/FileProblems.h"
#include "storage/ProfileFile.h"
#include "storage/TextCatalogue.h"
#include "ui/CommProb.h"
#include "ui/Main.h"
#include "ui/Modal.h"
#include "ui/PortProblem.h"
#include "ui/Warning.h"

#include <QApplication>

#include <QMessageBox>
#include <cstdio>

WindowsUser::WindowsUser(TfrmMain &main) : m_main(main) {}

int WindowsUser::message(int number) { return m_main.MessDialog(number); }

namespace {
// Where the current-state file could not be read, its "Port Devices" are unknown and a port
// stands for its standard device, which may be another device than the user set up (a console on
// a serial line, say). The user hears which one before anything goes there, and may stop.
bool sendWithStandardDevice(const QString &port, const ProfileFile &state, const PortDeviceMap &devices)
{
    if (state.loadProblem() == ProfileFile::LoadProblem::None)
        return true;
    const QString device = devices.devicePath(port);
    if (device.isEmpty())
        return true; // a network port or a print queue: no device of the map
    const TextCatalogue texts;
    const QString text =
        fileProblemText(state, FileRole::StateFile, texts) + QStringLiteral("\n\n") +
        texts.label(QStringLiteral("PortMapDefault"),
                    QStringLiteral("So %1 stands for its standard device %2. Send to %2?"))
            .arg(port, device);
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text,
                    QMessageBox::Ok | QMessageBox::Cancel, owningWindow());
    box.setObjectName(QStringLiteral("portMapWarning"));
    // Texts of the text file and a device path, never markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Cancel);
    return showModal(box) == QMessageBox::Ok;
}
} // namespace

OutputRequest WindowsUser::chooseOutput(bool offerRestart)
{
    const ProfileFile state = readCurrentState();
    m_devices = PortDeviceMap::from(state);
    TfrmWarning &warning = *m_main.warningWindow();
    warning.setPortDevices(m_devices);
    OutputRequest output = warning.ShowWarning(offerRestart);
    if (output.choice == OutputRequest::Choice::Port && !sendWithStandardDevice(output.port, state, m_devices))
        output.choice = OutputRequest::Choice::Cancel;
    m_output = output;
    return output;
}

void WindowsUser::showCommunicationProblem(const PortFailure &failure)
{
    ::showCommunicationProblem(*m_main.problemWindow(), failure);
}

void WindowsUser::showFileProblem(const PortFailure &failure) { showErrorBox(failure.text); }

void WindowsUser::tellOnTerminal(const PortResult &result) const
{
    if (m_output.choice == OutputRequest::Choice::Port)
        ::tellOnTerminal(result, m_output.port, m_devices.devicePath(m_output.port));
}

ChannelFactory WindowsUser::channels()
{
    return [this](const OutputRequest &output) -> std::unique_ptr<PortChannel> {
        return std::make_unique<CountingChannel>(outputChannel(output, m_devices), m_count);
    };
}

void WindowsUser::record(const SendContent &content, const PortResult &result) const
{
    if (m_output.choice == OutputRequest::Choice::Cancel)
        return;
    const bool file = m_output.choice == OutputRequest::Choice::File;
    PrinterSend send;
    send.port = file ? QStringLiteral("FILE") : m_output.port;
    send.printer = outputIdentity(m_output, m_devices);
    send.output = m_output;
    send.result = result;
    send.handed = m_count.handed;
    send.taken = m_count.taken;
    History history;
    const HistoryNotice notice = history.record({sendRow(content, send, FrontEnd::Window)});
    QByteArray out;
    for (const QString &text : {movedAsideText(notice), notRecordedText(notice)})
        if (!text.isEmpty())
            out += "veltool: " + text.toLocal8Bit() + '\n';
    std::fputs(out.constData(), stderr);
    std::fflush(stderr);
}

void WindowsUser::saveAppliedSettings()
{
    m_main.saveAppliedSettings();
}
