#pragma once
// TIni: the program's INI operations as the windows need them. It moves settings between the files
// and the controls through the binding table, and knows nothing of the values beyond one operation.

#include "ui/Bindings.h"

#include <QChar>
#include <QString>
#include <optional>

class ProfileFile;
class QComboBox;

class TIni {
public:
    explicit TIni(const ControlBindings &bindings);

    // Keys 1-43 into the section, in their order, as one save of the file (FileWriteError).
    void WriteSettings(const QString &path, const QString &section) const;
    // The same into a file already read (saved by the caller).
    void WriteSettings(ProfileFile &file, const QString &section) const;

    // The keys of one group ("Main", "Advanced" or "Warning"; any other reads nothing) into the
    // controls, from one reading of the file.
    void ReadSettings(const QString &path, const QString &section, const QString &group) const;
    void ReadSettings(const ProfileFile &file, const QString &section, const QString &group) const;

    // The print head text and resistance, as stored, without the checks a settings read makes.
    void ReadHeadSettings(const QString &path, const QString &section) const;

    // The output-port list from the ports found (looked for once per current-state file), with the
    // port remembered there selected, and the restart box set as for a change of port. Returns why
    // the ports found could not be recorded, if they could not; the list holds them all the same.
    std::optional<QString> LoadPortList() const;
    // The selected output port as "Current"/"Port" of the current-state file (FileWriteError).
    void SaveCurrentPort() const;

    const ControlBindings &bindings() const { return m_bindings; }

    static bool HasSettingsSection(const QString &path, const QString &section);
    static QString NormaliseDecimal(const QString &text);
    static QChar LocalDecimalSeparator();
    static void SelectComboItem(QComboBox *list, const QString &value);
    static QString GetMessageText(int messageNumber);

private:
    const ControlBindings &m_bindings;
};
