#pragma once
// The main window's program-wide state: private to the main window's own files.

#include "storage/PrinterTypes.h"
#include "storage/TextTables.h"
#include "ui/About.h"
#include "ui/Advanced.h"
#include "ui/CommProb.h"
#include "ui/Ini.h"
#include "ui/Main.h"
#include "ui/SettingControls.h"
#include "ui/Warning.h"

#include <QPointer>
#include <QString>
#include <array>
#include <memory>

class QFileDialog;

struct TfrmMain::State {
    std::array<TDefault, 21> PrinterTypeTable;
    QString CurrentPrinterType;
    QString CurrentPrinterTypeFile;
    bool SettingsChanged = false;
    QString OpenedSettingsFile;
    bool OpenedFilePending = false;
    bool FirstShow = true;
    QString HelpFilePath;
    QString TestPrintText = QStringLiteral("ABC abc 123");
    QByteArray TestPrintBytes = QByteArrayLiteral("ABC abc 123");
    QString BaseCaption = QStringLiteral("Veltrane");

    // What the number field entered last held at that moment; both windows' checks share it.
    QString EnteredText;
    // The error-box count when a control of gpbRibbon lost the focus: a field's exit check that
    // ended in the error box ends that focus change, so the group's exit does not follow.
    int failuresBeforeRibbonExit = 0;

    SettingControls controls;
    QPointer<TfrmAdvanced> advanced;
    QPointer<TfrmWarning> warning;
    QPointer<TfrmAbout> about;
    QPointer<TfrmCommProb> problem;
    std::unique_ptr<ControlBindings> bindings;
    std::unique_ptr<TIni> ini;

    // Where the settings file dialogs start and what files they offer, kept until they are first made.
    QString dialogDirectory;
    QString settingsFileFilter = QLatin1String(DefaultSettingsFileFilter);
    QFileDialog *openDialog = nullptr;
    QFileDialog *saveDialog = nullptr;
};
