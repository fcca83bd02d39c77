// The main window's start and end: creation, first showing, and the close question.

#include "storage/Errors.h"
#include "storage/ProgramDir.h"
#include "ui/Advanced.h"
#include "ui/Layout.h"
#include "ui/Main.h"
#include "ui/Modal.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

void TfrmMain::FormCreate()
{
    FirstShow = true;
    TextFile = QLatin1String(TextFileName);
    CurrentStateFile = QLatin1String(CurrentStateFileName);
    GetVLTFiles();
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmMain::FormShow()
{
    if (FirstShow) {
        OpenPrinterIni();
        FirstShow = false;
    }
    QString source = currentProfilePath();
    if (QFileInfo::exists(currentStatePath()) && TIni::HasSettingsSection(currentStatePath(), CurrentPrinterType))
        source = currentStatePath();
    OpenINI(source, QStringLiteral("Main"));
    OpenINI(source, QStringLiteral("Advanced"));
    OpenINI(source, QStringLiteral("Warning"));
    SettingsChanged = false;
    if (frmAdvanced)
        frmAdvanced->AdvancedChanged = false;
    OpenDialog1->setDirectory(ProgramDir());
    SaveDialog1->setDirectory(ProgramDir());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(layout::centreRoundingToEven(screen->geometry(), layout::outerSize(this)));
    OpenedFilePending = false;
    try {
        Ini.LoadPortList();
    } catch (const FileWriteError &error) {
        // The list is built all the same; the user learns that the ports could not be recorded.
        showErrorBox(error.message());
    }
    HelpFilePath = ProgramDir() + QLatin1String(HelpFileName);
}

bool TfrmMain::FormCloseQuery()
{
    if (SettingsChanged && MessDialog(124) != 1)
        return false;
    try {
        Ini.SaveCurrentPort();
    } catch (const FileWriteError &error) {
        // Say so, but do not keep the user from ending the program over the port it remembers.
        showErrorBox(error.message());
    }
    return true;
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TfrmMain::btnExitClick() { close(); }
