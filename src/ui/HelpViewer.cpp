/*
 * Shows the topics of a help file in a modal dialog. showHelp loads the file from its resolved
 * path, picks the first topic by context number or as the contents topic, and reports any failure
 * in the error box. The viewer renders each topic to HTML with topicHtml and follows "topic:"
 * links itself. It keeps a stack of earlier topics for Back. The button captions live in one
 * static that every viewer reads, so captions set once apply to each later showing.
 */
#include "ui/HelpViewer.h"

#include "ui/Accessibility.h"
#include "ui/AccessibleLinks.h"
#include "ui/Help.h"
#include "ui/Layout.h"
#include "ui/Modal.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// A function-local static; it holds the defaults of HelpViewerTexts until setTexts replaces them.
HelpViewerTexts &viewerTexts()
{
    static HelpViewerTexts texts;
    return texts;
}
} // namespace

void THelpViewer::setTexts(const HelpViewerTexts &texts)
{
    viewerTexts() = texts;
}

HelpViewerTexts THelpViewer::texts()
{
    return viewerTexts();
}

THelpViewer::THelpViewer(HelpFile file, QWidget *parent) : QDialog(parent), m_file(std::move(file))
{
    setObjectName(QStringLiteral("frmHelp"));
    // The window title comes from the contents topic, whichever topic is shown first.
    setWindowTitle(m_file.topics().at(m_file.contentsTopic()).title);
    resize(520, 440);

    accessibility::useProgramInterfaces();
    txtTopic = new TLinkText(this);
    txtTopic->setObjectName(QStringLiteral("txtTopic"));
    // Links name topics of this file; the viewer follows them itself.
    txtTopic->setOpenLinks(false);
    txtTopic->setOpenExternalLinks(false);
    // anchorClicked still fires while links are not opened, so linkClicked alone decides what a
    // click does.
    connect(txtTopic, &QTextBrowser::anchorClicked, this, &THelpViewer::linkClicked);

    // The buttons are made in the order they stand on screen, left to right, which Tab follows.
    btnBack = new QPushButton(viewerTexts().back, this);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    layout::pressOnEnter(btnBack);
    // There is no history before the first topic; showCurrent keeps this button in step
    // afterwards.
    btnBack->setEnabled(false);
    connect(btnBack, &QPushButton::clicked, this, &THelpViewer::goBack);
    btnContents = new QPushButton(viewerTexts().contents, this);
    btnContents->setObjectName(QStringLiteral("btnContents"));
    layout::pressOnEnter(btnContents);
    connect(btnContents, &QPushButton::clicked, this, [this] { showTopic(m_file.contentsTopic()); });
    btnClose = new QPushButton(viewerTexts().close, this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    layout::pressOnEnter(btnClose);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnBack);
    buttons->addWidget(btnContents);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *column = new QVBoxLayout(this);
    column->addWidget(txtTopic);
    column->addLayout(buttons);
    txtTopic->setFocus();
}

void THelpViewer::showTopic(int index)
{
    // An index outside the file, such as one from a link to a topic that does not exist, changes
    // nothing, not even the history.
    if (index < 0 || index >= m_file.topics().size())
        return;
    // The topic being left is pushed only if there was one and it differs from the new one. For
    // example, showing 0, then 3, then 3 again, then 5 leaves the history as [0, 3].
    if (m_current >= 0 && m_current != index)
        m_history.append(m_current);
    m_current = index;
    showCurrent();
}

void THelpViewer::showCurrent()
{
    // Read as the text's name, as the eye reads the heading at its top.
    txtTopic->setAccessibleName(m_file.topics().at(m_current).title);
    txtTopic->setHtml(topicHtml(m_file, m_current));
    btnBack->setEnabled(!m_history.isEmpty());
}

void THelpViewer::linkClicked(const QUrl &url)
{
    bool ok = false;
    // For "topic:12" the path is "12", which gives index 12. A path that is not a number, or any
    // other scheme, leaves the click ignored.
    const int index = url.path().toInt(&ok);
    if (url.scheme() == QLatin1String("topic") && ok)
        showTopic(index);
}

void THelpViewer::goBack()
{
    if (m_history.isEmpty())
        return;
    // Back pops without pushing the current topic, so repeated Back presses walk back to the first
    // topic and then disable the button.
    m_current = m_history.takeLast();
    showCurrent();
}

QString THelpViewer::topicHtml(const HelpFile &file, int index)
{
    const HelpTopic &topic = file.topics().at(index);
    QString html = QStringLiteral("<h2>") + topic.title.toHtmlEscaped() + QStringLiteral("</h2>\n");
    // inList tracks whether a <ul> is open. A list is opened at the first item after a paragraph
    // and closed at the first paragraph after items, so a run of items shares one list. For
    // example, paragraph, item, item, paragraph gives <p>, <ul><li><li></ul>, <p>.
    bool inList = false;
    for (const HelpBlock &block : topic.blocks) {
        const bool item = block.kind == HelpBlock::Kind::ListItem;
        if (item != inList)
            html += item ? QStringLiteral("<ul>\n") : QStringLiteral("</ul>\n");
        inList = item;
        html += item ? QStringLiteral("<li>") : QStringLiteral("<p>");
        for (const HelpSpan &span : block.spans) {
            // A negative target marks plain text; any other value is the index of the linked
            // topic.
            if (span.target < 0)
                html += span.text.toHtmlEscaped();
            else
                html += QStringLiteral("<a href=\"topic:%1\">%2</a>")
                            .arg(QString::number(span.target), span.text.toHtmlEscaped());
        }
        html += item ? QStringLiteral("</li>\n") : QStringLiteral("</p>\n");
    }
    // A topic that ends with list items still has its list closed.
    if (inList)
        html += QStringLiteral("</ul>\n");
    return html;
}

namespace {

enum class Start { Context, Contents };

bool showHelp(const QString &path, Start start, int context, QWidget *parent)
{
    const QString fullPath = helpFilePath(path);
    try {
        HelpFile file = HelpFile::load(fullPath);
        // A negative index means there is no such topic, whether it was looked up by context
        // number or as the contents topic.
        const int topic = start == Start::Contents ? file.contentsTopic() : file.topicByNumber(context);
        if (topic < 0) {
            showErrorBox(QStringLiteral("The help file %1 has no topic for help context %2.")
                             .arg(fullPath, QString::number(context)));
            return false;
        }
        // The file moves into the viewer, which is a local here, so both are destroyed when
        // showHelp returns.
        THelpViewer viewer(std::move(file), parent);
        viewer.showTopic(topic);
        showModal(viewer);
        return true;
    } catch (const HelpFileError &error) {
        showErrorBox(error.message());
        return false;
    }
}

} // namespace

bool showHelpContext(const QString &path, int context, QWidget *parent)
{
    return showHelp(path, Start::Context, context, parent);
}

bool showHelpContents(const QString &path, QWidget *parent)
{
    // The context number does not take part in finding the contents topic; 0 appears only in the
    // error text when the file has no contents topic.
    return showHelp(path, Start::Contents, 0, parent);
}
