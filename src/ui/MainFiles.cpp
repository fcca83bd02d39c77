// The main window's settings files: Open, Save and Reset.

#include "storage/Errors.h"
#include "storage/FileProblems.h"
#include "storage/Messages.h"
#include "storage/ProfileFile.h"
#include "storage/TextCatalogue.h"
#include "ui/DialogWin.h"
#include "ui/MainState.h"
#include "ui/Modal.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>

int TfrmMain::MessDialog(int MessageNumber) { return ::MessDialog(MessageNumber); }

void TfrmMain::OpenINI(const QString &path, const QString &group)
{
    Ini().ReadSettings(path, m_state->CurrentPrinterType, group);
}

void TfrmMain::setCaptionForFile(const QString &path)
{
    setWindowTitle(m_state->BaseCaption + QStringLiteral(" - ") + QFileInfo(path).fileName());
}

void TfrmMain::btnOpenClick()
{
    // Whatever happens below, the settings count as changed afterwards.
    struct MarkChanged {
        State &state;
        ~MarkChanged() { state.SettingsChanged = true; }
    } markChanged{*m_state};

    QFileDialog *dialog = OpenDialog1();
    if (showModal(*dialog) != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString path = QFileInfo(dialog->selectedFiles().constFirst()).absoluteFilePath();
    if (!QFileInfo(path).isFile()) {
        MessDialog(msg::FileNotFound);
        return;
    }
    // A file that cannot be read would load as all defaults; say so and load nothing.
    if (const QString problem = fileProblemText(ProfileFile(path), FileRole::SettingsFile, TextCatalogue());
        !problem.isEmpty())
        throw AppError(problem);
    OpenPrinterType(path);
    readSettingsGroups(path, {"Main", "Advanced", "Warning"});
    RibbonAndRewindDoubleCheck();
    setCaptionForFile(path);
    Ini().ReadHeadSettings(path, m_state->CurrentPrinterType);
    m_state->OpenedSettingsFile = path;
    m_state->OpenedFilePending = true;
}

void TfrmMain::btnSaveClick()
{
    QFileDialog *dialog = SaveDialog1();
    if (showModal(*dialog) != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString path = QFileInfo(dialog->selectedFiles().constFirst()).absoluteFilePath();
    if (QFileInfo::exists(path) && MessDialog(msg::ReplaceFile) != msg::LeftButton)
        return;
    // The new file replaces the old one only once it is complete: a failed write leaves the old
    // file as it was.
    ProfileFile file(path, ProfileFile::Start::Empty);
    Ini().WriteSettings(file, m_state->CurrentPrinterType);
    SavePrinterType(file);
    file.save();
    dialog->selectFile(QFileInfo(path).fileName());
    setCaptionForFile(path);
}

void TfrmMain::btnResetClick()
{
    if (MessDialog(msg::ResetMain) != msg::LeftButton)
        return;
    readSettingsGroups(currentProfilePath(), {"Main", "Warning"});
    m_state->SettingsChanged = true;
}
