#include "ui/About.h"

#include "storage/ProgramDir.h"
#include "ui/Layout.h"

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

    mmoAbout = new QTextEdit(this);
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
    QPalette palette = mmoAbout->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    palette.setColor(QPalette::Text, Qt::black);
    mmoAbout->setPalette(palette);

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
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(layout::centreDroppingRemainder(screen->geometry(), layout::outerSize(this)));
    btnOk->setFocus();
}
