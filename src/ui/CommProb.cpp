#include "ui/CommProb.h"

#include "ui/Accessibility.h"
#include "ui/Layout.h"
#include "ui/ProgramLook.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
const QRect kFrame(8, 2, 385, 251);
const QRect kList(32, 16, 321, 203);
const QRect kOk(305, 218, 75, 25);
// However long the system's reason, the window stays a dialog that fits a small screen.
constexpr int MaxGrowth = 240;
} // namespace

TfrmCommProb::TfrmCommProb(QWidget *parent) : QDialog(parent)
{
    accessibility::useProgramInterfaces();
    const CommProbTexts defaults;
    layout::setUpWindow(this, "frmCommProb", defaults.caption, true);
    setFixedSize(ClientWidth, ClientHeight);

    GroupBox1 =
        layout::group(this, "GroupBox1", QString(), kFrame.x(), kFrame.y(), kFrame.width(), kFrame.height());
    // The list is only to be read: nothing in the frame takes the focus, the mouse or the wheel.
    GroupBox1->setEnabled(false);

    mmoProblem = new TReadingText(GroupBox1);
    mmoProblem->setObjectName(QStringLiteral("mmoProblem"));
    mmoProblem->setGeometry(kList);
    mmoProblem->setReadOnly(true);
    mmoProblem->setAcceptRichText(false);
    mmoProblem->setFrameShape(QFrame::NoFrame);
    mmoProblem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmoProblem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmoProblem->document()->setDocumentMargin(0);
    // Disabled only to keep the user out; the list must still read as plain text, not greyed out.
    look::showOnWindowColours(mmoProblem);

    // Over the frame's corner but not inside it, so it stays usable.
    btnOk = layout::button(this, "btnOk", defaults.ok, kOk.x(), kOk.y(), kOk.width(), kOk.height());
    btnOk->setDefault(true);
    btnOk->raise();
    connect(btnOk, &QPushButton::clicked, this, &TfrmCommProb::btnOkClick);

    setTexts(defaults);
}

QStringList TfrmCommProb::checkList(const std::array<QString, 6> &problems)
{
    QStringList lines{problems.front()};
    for (std::size_t i = 1; i < problems.size(); ++i)
        lines << QStringLiteral(" ") << problems.at(i);
    return lines;
}

void TfrmCommProb::setTexts(const CommProbTexts &texts)
{
    setWindowTitle(texts.caption);
    btnOk->setText(texts.ok);
    m_checkList = checkList(texts.problems);
    showText();
}

void TfrmCommProb::setFailureReason(const QString &reason)
{
    m_failureReason = reason;
    showText();
}

void TfrmCommProb::showText()
{
    QStringList lines = m_checkList;
    if (!m_failureReason.isEmpty())
        lines << QStringLiteral(" ") << m_failureReason;
    const QString text = lines.join(QLatin1Char('\n'));
    mmoProblem->setPlainText(text);

    // The frame and the list are anchored to all four edges and the button to the bottom right:
    // a reason that does not fit above the button makes the window taller, and everything follows
    // its edges.
    int growth = 0;
    if (!m_failureReason.isEmpty()) {
        const std::unique_ptr<QTextDocument> measure(mmoProblem->document()->clone());
        measure->setDefaultFont(mmoProblem->document()->defaultFont());
        measure->setDocumentMargin(mmoProblem->document()->documentMargin());
        measure->setTextWidth(kList.width());
        // The list runs on below the button's top; the reason's last line must stay clear of it.
        const int roomAboveButton = kOk.top() - kFrame.top() - kList.top() - 4;
        growth = std::clamp(int(std::ceil(measure->size().height())) - roomAboveButton, 0, MaxGrowth);
    }
    setFixedSize(ClientWidth, ClientHeight + growth);
    GroupBox1->setGeometry(kFrame.adjusted(0, 0, 0, growth));
    mmoProblem->setGeometry(kList.adjusted(0, 0, 0, growth));
    btnOk->setGeometry(kOk.translated(0, growth));
}

void TfrmCommProb::btnOkClick()
{
    accept();
}

void TfrmCommProb::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    layout::centreOnScreen(this, layout::Halves::RoundToEven);
    btnOk->setFocus();
    accessibility::alertShown(this);
}
