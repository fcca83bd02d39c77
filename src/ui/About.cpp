#include "ui/About.h"

#include "storage/ProgramDir.h"
#include "ui/Accessibility.h"
#include "ui/Layout.h"
#include "ui/ProgramLook.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTextEdit>

TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent)
{
    const AboutTexts defaults;
    layout::setUpWindow(this, "frmAbout", defaults.caption, true);
    setFixedSize(ClientWidth, ClientHeight);

    // Read with the window, as a screen reader reads a caption.
    mmoAbout = new TReadingText(this);
    mmoAbout->setObjectName(QStringLiteral("mmoAbout"));
    mmoAbout->setGeometry(16, 11, 221, 94);
    mmoAbout->setReadOnly(true);
    mmoAbout->setAcceptRichText(false);
    // Enter and Esc belong to the button; the text is there to be read.
    mmoAbout->setFocusPolicy(Qt::NoFocus);
    mmoAbout->setFrameShape(QFrame::NoFrame);
    mmoAbout->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmoAbout->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmoAbout->document()->setDocumentMargin(0);
    // The window's text colour rather than black, which a dark desktop's face would swallow.
    look::showOnWindowColours(mmoAbout);

    btnOk = layout::button(this, "btnOk", defaults.ok, 162, 114, 75, 25);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &TfrmAbout::btnOkClick);

    setTexts(defaults);
}

void TfrmAbout::setTexts(const AboutTexts &texts)
{
    setWindowTitle(texts.caption);
    btnOk->setText(texts.ok);
    mmoAbout->setPlainText(texts.lines.join(QLatin1Char('\n')));
}

QString TfrmAbout::FindCurrentDir()
{
    return ProgramDir();
}

void TfrmAbout::btnOkClick()
{
    accept();
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    layout::centreOnScreen(this, layout::Halves::DropRemainder);
    btnOk->setFocus();
}
