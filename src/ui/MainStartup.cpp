// The main window's start and end: creation, first showing, and the close question.

#include "storage/CurrentState.h"
#include "storage/Errors.h"
#include "storage/ProfileFile.h"
#include "storage/ProgramDir.h"
#include "ui/Advanced.h"
#include "ui/Guard.h"
#include "ui/Layout.h"
#include "ui/MainState.h"
#include "ui/Modal.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

void TfrmMain::FormCreate()
{
    m_state->FirstShow = true;
    GetVLTFiles();
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        runAction([this] { FormShow(); });
}

void TfrmMain::readSettingsGroups(const QString &path, std::initializer_list<const char *> groups)
{
    // One reading of the file serves every group.
    const ProfileFile file(path);
    for (const char *group : groups)
        Ini().ReadSettings(file, m_state->CurrentPrinterType, QLatin1String(group));
}

void TfrmMain::FormShow()
{
    if (m_state->FirstShow) {
        OpenPrinterIni();
        m_state->FirstShow = false;
    }
    const QString statePath = currentStatePath();
    QString source = currentProfilePath();
    if (QFileInfo::exists(statePath) && TIni::HasSettingsSection(statePath, m_state->CurrentPrinterType))
        source = statePath;
    readSettingsGroups(source, {"Main", "Advanced", "Warning"});
    m_state->SettingsChanged = false;
    if (m_state->advanced)
        m_state->advanced->AdvancedChanged = false;
    m_state->dialogDirectory = fileDialogFolder();
    for (QFileDialog *dialog : {m_state->openDialog, m_state->saveDialog})
        if (dialog)
            dialog->setDirectory(m_state->dialogDirectory);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(layout::centreRoundingToEven(screen->geometry(), layout::outerSize(this)));
    m_state->OpenedFilePending = false;
    // The list is built all the same; the user learns that the ports could not be recorded.
    if (const auto failure = Ini().LoadPortList())
        showErrorBox(*failure);
    m_state->HelpFilePath = ProgramDir() + QLatin1String(HelpFileName);
}

bool TfrmMain::FormCloseQuery()
{
    if (m_state->SettingsChanged && MessDialog(124) != 1)
        return false;
    try {
        Ini().SaveCurrentPort();
    } catch (const FileWriteError &error) {
        // Say so, but do not keep the user from ending the program over the port it remembers.
        showErrorBox(error.message());
    }
    return true;
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    bool allowed = false;
    runAction([&] { allowed = FormCloseQuery(); });
    if (allowed)
        event->accept();
    else
        event->ignore();
}

void TfrmMain::btnExitClick() { close(); }
