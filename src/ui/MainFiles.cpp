// The main window's settings files: Open, Save and Reset.

#include "storage/ProfileFile.h"
#include "ui/DialogWin.h"
#include "ui/Main.h"
#include "ui/Modal.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>

int TfrmMain::MessDialog(int MessageNumber) { return ::MessDialog(MessageNumber); }

void TfrmMain::SaveINI(const QString &path)
{
    Ini.SectionName = CurrentPrinterType;
    Ini.WriteSettings(path);
}

void TfrmMain::OpenINI(const QString &path, const QString &group)
{
    Ini.SectionName = CurrentPrinterType;
    Ini.ReadSettings(path, group);
}

void TfrmMain::setCaptionForFile(const QString &path)
{
    setWindowTitle(BaseCaption + QStringLiteral(" - ") + QFileInfo(path).fileName());
}

void TfrmMain::btnOpenClick()
{
    // Whatever happens below, the settings count as changed afterwards.
    struct MarkChanged {
        TfrmMain *window;
        ~MarkChanged() { window->SettingsChanged = true; }
    } markChanged{this};

    if (showModal(*OpenDialog1) != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return;
    const QString path = QFileInfo(OpenDialog1->selectedFiles().constFirst()).absoluteFilePath();
    if (!QFileInfo(path).isFile()) {
        MessDialog(2);
        return;
    }
    OpenPrinterType(path);
    OpenINI(path, QStringLiteral("Main"));
    OpenINI(path, QStringLiteral("Advanced"));
    OpenINI(path, QStringLiteral("Warning"));
    setCaptionForFile(path);
    Ini.SectionName = CurrentPrinterType;
    Ini.ReadHeadSettings(path);
    OpenedSettingsFile = path;
    OpenedFilePending = true;
}

void TfrmMain::btnSaveClick()
{
    if (showModal(*SaveDialog1) != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return;
    const QString path = QFileInfo(SaveDialog1->selectedFiles().constFirst()).absoluteFilePath();
    if (QFileInfo::exists(path) && MessDialog(101) != 1)
        return;
    // The new file replaces the old one only once it is complete: a failed write leaves the old
    // file as it was.
    ProfileFile file(path, ProfileFile::Start::Empty);
    Ini.SectionName = CurrentPrinterType;
    Ini.WriteSettings(file);
    SavePrinterType(file);
    file.save();
    SaveDialog1->selectFile(QFileInfo(path).fileName());
    setCaptionForFile(path);
}

void TfrmMain::btnResetClick()
{
    if (MessDialog(105) != 1)
        return;
    OpenINI(currentProfilePath(), QStringLiteral("Main"));
    OpenINI(currentProfilePath(), QStringLiteral("Warning"));
    SettingsChanged = true;
}
