/*
 * TIni moves each setting listed in SettingKeys between a named control in one of three windows
 * and a key in the profile section SectionName. attach must come first. Controls are looked up by
 * object name on every call, and a missing or destroyed window, or a control that is not found, is
 * skipped. A key's kind decides how its value is taken and set: the list's text, the number
 * field's text, or a 0/1 flag.
 */
#include "storage/Ini.h"

#include "commands/PrinterSettings.h"
#include "storage/Numbers.h"
#include "storage/ProfileFile.h"
#include "storage/ProgramDir.h"
#include "storage/SettingsKeys.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

void TIni::attach(QWidget *mainWindow, QWidget *advancedWindow, QWidget *warningWindow)
{
    // QPointer turns a window that has been destroyed into null rather than leaving it dangling.
    m_windows[0] = mainWindow;
    m_windows[1] = advancedWindow;
    m_windows[2] = warningWindow;
}

QWidget *TIni::control(const char *name, int window) const
{
    QWidget *root = m_windows[window];
    // findChild searches all descendants by object name. Window must be 0 to 2, because the array
    // index is not range-checked.
    return root ? root->findChild<QWidget *>(QLatin1String(name)) : nullptr;
}

void TIni::WriteSettings(ProfileFile &file) const
{
    for (const SettingKey &k : SettingKeys) {
        QWidget *w = control(k.control, int(k.window));
        if (!w)
            continue;
        QString value;
        // The casts assume the control has the type its kind implies. A flag is stored as "1" or
        // "0".
        switch (k.kind) {
        case SettingKind::List:
            value = selectedText(static_cast<QComboBox *>(w));
            break;
        case SettingKind::Number:
            value = static_cast<QLineEdit *>(w)->text();
            break;
        case SettingKind::Flag:
            value = static_cast<QAbstractButton *>(w)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
            break;
        }
        file.writeString(SectionName, QLatin1String(k.key), value);
    }
}

void TIni::WriteSettings(const QString &path) const
{
    ProfileFile file(path);
    WriteSettings(file);
    file.save();
}

void TIni::ReadSettings(const QString &path, const QString &group) const
{
    int window;
    // An unknown group returns before the file is opened.
    if (group == QLatin1String("Main"))
        window = int(SettingWindow::Main);
    else if (group == QLatin1String("Advanced"))
        window = int(SettingWindow::Advanced);
    else if (group == QLatin1String("Warning"))
        window = int(SettingWindow::Warning);
    else
        return;

    const ProfileFile file(path);
    auto readOne = [&](const SettingKey &k) {
        QWidget *w = control(k.control, int(k.window));
        if (!w)
            return;
        const QString value = file.readString(SectionName, QLatin1String(k.readKey), QLatin1String(k.readDefault));
        switch (k.kind) {
        case SettingKind::List:
            SelectComboItem(static_cast<QComboBox *>(w), value);
            break;
        case SettingKind::Number:
            static_cast<QLineEdit *>(w)->setText(NormaliseDecimal(value));
            break;
        case SettingKind::Flag: {
            const auto flag = tryParseInt(value);
            // A flag that does not parse as an integer takes the parsed readDefault, or 0 if that
            // fails too. Any nonzero number is on, so "abc" with a default of "1" checks the
            // control.
            const bool on = (flag ? *flag : tryParseInt(QLatin1String(k.readDefault)).value_or(0)) != 0;
            if (auto *radio = qobject_cast<QRadioButton *>(w))
                setRadioChecked(radio, on);
            else
                static_cast<QAbstractButton *>(w)->setChecked(on);
            break;
        }
        }
    };
    if (window == int(SettingWindow::Advanced)) {
        // AdvancedReadingOrder holds 1-based key numbers, so number 1 reads SettingKeys[0]. The
        // advanced window is read in that order, not in SettingKeys order.
        for (int number : AdvancedReadingOrder)
            readOne(SettingKeys[std::size_t(number - 1)]);
        return;
    }
    for (const SettingKey &k : SettingKeys)
        if (int(k.window) == window)
            readOne(k);
}

void TIni::ReadHeadSettings(const QString &path) const
{
    const ProfileFile file(path);
    // The defaults "None" and "800" apply when the keys are missing. The text is set as stored,
    // with no decimal normalising.
    if (auto *list = qobject_cast<QComboBox *>(control("cboPrintHeadType", int(SettingWindow::Advanced))))
        list->setEditText(file.readString(SectionName, QStringLiteral("Print head type"), QStringLiteral("None")));
    if (auto *resistance = qobject_cast<QLineEdit *>(control("edtResistance", int(SettingWindow::Advanced))))
        resistance->setText(file.readString(SectionName, QStringLiteral("Resistance"), QStringLiteral("800")));
}

bool TIni::HasSettingsSection(const QString &path, const QString &section)
{
    // A section counts as present only when its Baud key has a non-empty value.
    return !ProfileFile::read(path, section, QStringLiteral("Baud"), QString()).isEmpty();
}

QString TIni::NormaliseDecimal(const QString &text) { return ::NormaliseDecimal(text); }

QChar TIni::LocalDecimalSeparator() { return ::LocalDecimalSeparator(); }

void TIni::SelectComboItem(QComboBox *list, const QString &value)
{
    if (list->count() == 0)
        return;
    const QSignalBlocker quiet(list);
    int chosen = 0;
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i) == value)
            chosen = i;
    list->setCurrentIndex(chosen);
}

QString TIni::GetMessageText(int messageNumber)
{
    const QString number = QString::number(messageNumber);
    // Example: message 22 is key "22Message" in section Messages of the text file in the program
    // directory. When that key is missing, the text is "Undefined message 22".
    return ProfileFile::read(ProgramDir() + QLatin1String(TextFileName), QStringLiteral("Messages"),
                             number + QStringLiteral("Message"), QStringLiteral("Undefined message ") + number);
}
