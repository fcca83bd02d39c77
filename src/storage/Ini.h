#pragma once
// TIni: the program's INI operations on settings, printer types, current state and texts. It works
// on the settings controls of the three settings windows, found by their names.

#include <QChar>
#include <QPointer>
#include <QString>

class ProfileFile;
class QComboBox;
class QWidget;

class TIni {
public:
    // The section that WriteSettings and ReadSettings use; set to the printer type before each call.
    QString SectionName;

    // The windows whose controls hold the settings (main, advanced, output-port).
    void attach(QWidget *mainWindow, QWidget *advancedWindow, QWidget *warningWindow);

    // Keys 1-43 into the section, in their order, as one save of the file.
    void WriteSettings(const QString &path) const;
    // The same into a file already open (saved by the caller).
    void WriteSettings(ProfileFile &file) const;

    // The keys of one group ("Main", "Advanced" or "Warning"; any other reads nothing) into the controls.
    void ReadSettings(const QString &path, const QString &group) const;

    // The print head text and resistance, as stored, without the checks a settings read makes.
    void ReadHeadSettings(const QString &path) const;

    // The output-port list from the ports found (enumerating them once per current-state file),
    // with the port remembered there selected. A current-state file that cannot be written is
    // reported by FileWriteError after the list has been built from what the file holds.
    void LoadPortList() const;
    // The selected output port as "Current"/"Port" of the current-state file.
    void SaveCurrentPort() const;

    static bool HasSettingsSection(const QString &path, const QString &section);
    static QString NormaliseDecimal(const QString &text);
    static QChar LocalDecimalSeparator();

    // Selects the first entry, then every entry equal to value (the last one wins); an empty list
    // stays without selection. The list's change handlers do not run.
    static void SelectComboItem(QComboBox *list, const QString &value);

    // The text of one message, read afresh from the text file for every message.
    static QString GetMessageText(int messageNumber);

private:
    QWidget *control(const char *name, int window) const;

    QPointer<QWidget> m_windows[3];
};
