#pragma once
// THelpViewer: the window that shows the topics of a help file, with links between them.

#include "storage/HelpFile.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTextBrowser;
class QUrl;

// The viewer's button captions; the viewer is made anew for each showing, so they are kept for all.
struct HelpViewerTexts {
    QString back = QStringLiteral("Back");
    QString contents = QStringLiteral("Contents");
    QString close = QStringLiteral("OK");
};

class THelpViewer : public QDialog {
    Q_OBJECT
public:
    THelpViewer(HelpFile file, QWidget *parent = nullptr);

    QTextBrowser *txtTopic = nullptr;
    QPushButton *btnContents = nullptr;
    QPushButton *btnBack = nullptr;
    QPushButton *btnClose = nullptr;

    const HelpFile &file() const { return m_file; }
    // The index of the topic shown, or -1 before the first.
    int currentTopic() const { return m_current; }

    // Shows a topic of the file by its index; the one shown before can be gone back to.
    void showTopic(int index);

    static void setTexts(const HelpViewerTexts &texts);
    static HelpViewerTexts texts();

    // The topic as the viewer shows it; links carry the address "topic:" and the target's index.
    static QString topicHtml(const HelpFile &file, int index);

private:
    void linkClicked(const QUrl &url);
    void goBack();
    void showCurrent();

    HelpFile m_file;
    int m_current = -1;
    QList<int> m_history;
};

// Open a help file at the topic with a context number, or at its contents topic ("IDH_CONTENTS"),
// in a viewer shown modally. A help file that cannot be used, or that lacks the topic, is reported
// in the error box, which names the file; the result says whether a topic was shown.
bool showHelpContext(const QString &path, int context, QWidget *parent = nullptr);
bool showHelpContents(const QString &path, QWidget *parent = nullptr);
