#pragma once
// TfrmAbout: the About window, with the program's name, version and maker.

#include <QDialog>
#include <QString>
#include <QStringList>

class QTextEdit;
class QPushButton;

// The About window's texts; the interface texts replace these defaults at start.
struct AboutTexts {
    QString caption = QStringLiteral("About Veltool"); // "frmAbout"
    QString ok = QStringLiteral("OK");                 // "OK"
    QStringList lines = {QStringLiteral("Veltrane"),
                         QStringLiteral("Version 2.20"),
                         QStringLiteral("Printer configuration for the"),
                         QStringLiteral("Veltrane family of thermal label printers"),
                         QString(),
                         QString()}; // "mmoAbout1" to "mmoAbout6"
};

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    static constexpr int ClientWidth = 243;
    static constexpr int ClientHeight = 144;

    QPushButton *btnOk = nullptr;
    QTextEdit *mmoAbout = nullptr;

    // Caption, button caption and the text's lines, one line each, the text cleared first.
    void setTexts(const AboutTexts &texts);

    // The directory of the program and its data files, with a trailing "/".
    static QString FindCurrentDir();

    void btnOkClick();

protected:
    void showEvent(QShowEvent *event) override;
};

