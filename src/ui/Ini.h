#pragma once
// TIni: the program's INI operations as the windows need them. It moves settings between the files
// and the controls through the binding table, and knows nothing of the values beyond one operation.

#include "rules/DisplayRules.h"
#include "ui/SettingControls.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>

class ProfileFile;
class QComboBox;
class QWidget;
class TfrmMain;

class TIni {
public:
    // The main window gives the current printer type and its profile; the controls that the display
    // rules govern are looked up once, here.
    TIni(const ControlBindings &bindings, TfrmMain &main);

    // Keys 1-43 into the section of a file already read, in their order (saved by the caller).
    void WriteSettings(ProfileFile &file, const QString &section) const;

    // The keys of one group ("Main", "Advanced" or "Warning"; any other reads nothing) into the
    // controls, from one reading of the file.
    void ReadSettings(const QString &path, const QString &section, const QString &group) const;
    void ReadSettings(const ProfileFile &file, const QString &section, const QString &group) const;

    // The print head text and resistance, as stored, without the checks a settings read makes; then
    // the head list of the current profile, which keeps that text.
    void ReadHeadSettings(const QString &path, const QString &section) const;

    // The current printer type's profile, read afresh by each of these.
    // Every governed control of both windows enabled or disabled as "DISPLAY" says, and "Max Speed"
    // into the hidden maximum-speed field. Returns the states it set, for the spool rules that follow.
    rules::DisplayStates ApplyDisplayRules() const;
    // The entries of the print-head list; its edit text stays, and no entry is selected afterwards.
    void LoadHeadList() const;
    // The selected head's nominal resistance in ohms (ConversionError when it is no whole number).
    std::int32_t HeadNominalResistance() const;
    // The selected head's resistance as the profile writes it, through NormaliseDecimal.
    QString headResistanceText() const;
    // The selected head's position plus 1; 0 when none is selected.
    int HeadNumber() const;

    // The output-port list from the ports found (looked for once per current-state file), with the
    // port remembered there selected, and the restart box set as for a change of port. Returns why
    // the ports found could not be recorded, if they could not; the list holds them all the same.
    std::optional<QString> LoadPortList() const;
    // The selected output port as "Current"/"Port" of the current-state file (FileWriteError).
    void SaveCurrentPort() const;

    // The interface texts from the text file, each from one reading of it, into the windows'
    // controls and the main window's and message dialog's fields; a missing file, section or key
    // gives the built-in default, a key present but empty an empty text.
    // Captions of groups, labels, buttons and boxes, the settings-file filter, the dialog's buttons.
    void LoadLabelTexts() const;
    // The pop-up hints.
    void LoadHintTexts() const;
    // Menus, window captions (and BaseCaption), TestPrintText, the About text and the check list.
    void LoadWindowTexts() const;

    const ControlBindings &bindings() const { return m_bindings; }

private:
    QComboBox *headList() const;

    const ControlBindings &m_bindings;
    TfrmMain &m_main;
    // Every control a display rule names, by name, in each window.
    QHash<QString, QWidget *> m_mainGoverned;
    QHash<QString, QWidget *> m_advancedGoverned;
};
