// The main window's start and end: creation, first showing, and the close question.

#include "storage/CurrentState.h"
#include "storage/Errors.h"
#include "storage/FileProblems.h"
#include "storage/Messages.h"
#include "storage/ProfileFile.h"
#include "storage/ProgramDir.h"
#include "storage/SettingsSection.h"
#include "storage/TextCatalogue.h"
#include "ui/Advanced.h"
#include "ui/Guard.h"
#include "ui/Help.h"
#include "ui/Layout.h"
#include "ui/MainState.h"
#include "ui/Modal.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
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

// Why files the start reads could not be read (too large, a folder in their place, ...): such a
// file reads as empty, so the user hears of each once, named for what it is. Every printer type's
// profile counts, not only the current one's: each gives its name to the list.
QStringList TfrmMain::unreadableStartFiles() const
{
    const TextCatalogue texts;
    QStringList problems;
    QStringList seen;
    const auto check = [&](const QString &path, FileRole role) {
        if (seen.contains(path))
            return;
        seen << path;
        if (const QString text = fileProblemText(ProfileFile(path), role, texts); !text.isEmpty())
            problems << text;
    };
    check(prepareCurrentState(), FileRole::StateFile);
    for (const TDefault &entry : m_state->PrinterTypeTable)
        if (!entry.FileName.isEmpty())
            check(ProgramDir() + entry.FileName, FileRole::PrinterTypeProfile);
    check(currentProfilePath(), FileRole::PrinterTypeProfile);
    check(TextCatalogue::path(), FileRole::TextFile);
    return problems;
}

void TfrmMain::FormShow()
{
    QStringList problems;
    if (m_state->FirstShow) {
        OpenPrinterIni();
        m_state->FirstShow = false;
        btnCalibrate->setFocus();
        problems = unreadableStartFiles();
        if (!problems.isEmpty())
            showErrorBox(problems.join(QStringLiteral("\n\n")));
    }
    const QString statePath = prepareCurrentState();
    QString source = currentProfilePath();
    if (QFileInfo::exists(statePath) &&
        HasSettingsSection(ProfileFile(statePath), m_state->CurrentPrinterType))
        source = statePath;
    readSettingsGroups(source, {"Main", "Advanced", "Warning"});
    Ini().LoadHeadList();
    Ini().ApplyDisplayRules();
    m_state->SettingsChanged = false;
    Ini().LoadLabelTexts();
    Ini().LoadHintTexts();
    Ini().LoadWindowTexts();
    if (m_state->advanced)
        m_state->advanced->AdvancedChanged = false;
    m_state->dialogDirectory = fileDialogFolder();
    for (QFileDialog *dialog : {m_state->openDialog, m_state->saveDialog})
        if (dialog)
            dialog->setDirectory(m_state->dialogDirectory);
    layout::centreOnScreen(this, layout::Halves::RoundToEven);
    RibbonAndRewindDoubleCheck();
    m_state->OpenedFilePending = false;
    // The list is built all the same; the user learns that the ports could not be recorded, unless
    // the file was reported as unreadable already.
    if (const auto failure = Ini().LoadPortList(); failure && problems.isEmpty())
        showErrorBox(*failure);
    m_state->HelpFilePath = ProgramDir() + QLatin1String(HelpFileName);
    // The settings windows always take the program's help file; the others only where they name
    // one already. Of those only the message dialog does, and it is made on first use with its help
    // file's bare name, which is looked for in the program's directory just the same.
    assignHelpFile(this, m_state->HelpFilePath, true);
    assignHelpFile(m_state->advanced, m_state->HelpFilePath, true);
    for (QWidget *window : {static_cast<QWidget *>(m_state->about), static_cast<QWidget *>(m_state->warning),
                            static_cast<QWidget *>(m_state->problem)})
        if (window)
            assignHelpFile(window, m_state->HelpFilePath, false);
}

bool TfrmMain::FormCloseQuery()
{
    if (m_state->SettingsChanged && MessDialog(msg::CloseWithChanges) != msg::LeftButton)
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
