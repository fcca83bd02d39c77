#pragma once
// TfrmCommProb: the check list shown after sending to a port has failed.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>

class QGroupBox;
class QTextEdit;
class QPushButton;

// The problem window's texts; the interface texts replace these defaults at start.
struct CommProbTexts {
    QString caption = QStringLiteral("Communication Port Problem"); // "frmCommProb"
    QString ok = QStringLiteral("OK");                              // "OK"
    std::array<QString, 6> problems = {                             // "mmoProblem1" to "mmoProblem6"
        QStringLiteral("Please check the following and then try again:"),
        QStringLiteral(" - the printer is turned on;"),
        QStringLiteral(" - the cable to the printer is secure;"),
        QStringLiteral(" - the printer cable is connected to the correct communication port;"),
        QStringLiteral(" - the printer is forced to a baud rate of 9600 bps;"),
        QStringLiteral(" - and that the correct port was selected.")};
};

class TfrmCommProb : public QDialog {
    Q_OBJECT
    // A screen reader announces it as an alert and reads the check list and the reason with it.
    Q_CLASSINFO("accessibleRole", "alert")
public:
    explicit TfrmCommProb(QWidget *parent = nullptr);

    static constexpr int ClientWidth = 401;
    static constexpr int ClientHeight = 260;

    // The eleven lines of the check list: the request, then each point after a line holding one blank.
    static QStringList checkList(const std::array<QString, 6> &problems);

    QGroupBox *GroupBox1 = nullptr;
    QTextEdit *mmoProblem = nullptr;
    QPushButton *btnOk = nullptr;

    void setTexts(const CommProbTexts &texts);

    // Why the port failed, in the system's words (port, device, what to do), shown below the check
    // list after a line holding one blank; an empty text shows the list alone.
    void setFailureReason(const QString &reason);
    const QString &failureReason() const { return m_failureReason; }

    void btnOkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showText();

    QStringList m_checkList;
    QString m_failureReason;
};

