// The main window's printer types: the profile list and the current state.

#include "storage/ProfileFile.h"
#include "storage/ProgramDir.h"
#include "ui/Main.h"

#include <QComboBox>
#include <QFileInfo>
#include <QSignalBlocker>
#include <algorithm>

QString TfrmMain::currentStatePath() const { return ProgramDir() + CurrentStateFile; }

QString TfrmMain::currentProfilePath() const { return ProgramDir() + CurrentPrinterTypeFile; }

void TfrmMain::GetVLTFiles()
{
    std::vector<TDefault> found = findPrinterTypes(ProgramDir());
    // The table holds 21 entries; further profiles are not offered.
    if (found.size() > PrinterTypeTable.size())
        found.resize(PrinterTypeTable.size());

    const QSignalBlocker quiet(cboPrinterType);
    cboPrinterType->clear();
    if (found.empty()) {
        cboPrinterType->addItem(QStringLiteral("None"));
        MessDialog(27);
    }
    QStringList names;
    for (std::size_t k = 0; k < PrinterTypeTable.size(); ++k) {
        PrinterTypeTable[k] = k < found.size() ? found[k] : TDefault{};
        if (k < found.size())
            names << found[k].TypeName;
    }
    // The list stays in alphabetical order, ignoring letter case, with its first entry selected.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    cboPrinterType->addItems(names);
    cboPrinterType->setCurrentIndex(0);
}

void TfrmMain::matchPrinterType()
{
    const QString text = cboPrinterType->currentText();
    for (const TDefault &entry : PrinterTypeTable)
        if (entry.TypeName == text) {
            CurrentPrinterType = entry.TypeName;
            CurrentPrinterTypeFile = entry.FileName;
        }
}

void TfrmMain::cboPrinterTypeChange()
{
    matchPrinterType();
    QString source = currentProfilePath();
    if (QFileInfo::exists(currentStatePath())
        && ProfileFile::read(currentStatePath(), CurrentPrinterType, QStringLiteral("Baud"), QStringLiteral("9999"))
               != QLatin1String("9999"))
        source = currentStatePath();
    OpenINI(source, QStringLiteral("Main"));
    OpenINI(source, QStringLiteral("Advanced"));
    OpenINI(source, QStringLiteral("Warning"));
    SettingsChanged = true;
}

void TfrmMain::SavePrinterType(ProfileFile &file)
{
    file.writeString(QStringLiteral("Current"), QStringLiteral("Printer Type"), cboPrinterType->currentText());
}

void TfrmMain::SavePrinterType(const QString &path)
{
    ProfileFile file(path);
    SavePrinterType(file);
    file.save();
}

void TfrmMain::OpenPrinterType(const QString &path)
{
    QString name = QStringLiteral("None");
    if (QFileInfo::exists(path))
        name = ProfileFile::read(path, QStringLiteral("Current"), QStringLiteral("Printer Type"), name);
    TIni::SelectComboItem(cboPrinterType, name);
    matchPrinterType();
}

void TfrmMain::SavePrinterIni() { SavePrinterType(currentStatePath()); }

void TfrmMain::OpenPrinterIni() { OpenPrinterType(currentStatePath()); }
