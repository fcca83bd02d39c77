#pragma once
// Answers the program's modal windows in order, without event loops, and records what was shown.

#include "QStringPrinter.h"

#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>

class ModalScript {
public:
    using Answer = std::function<void(QDialog &)>;

    ModalScript();
    ~ModalScript();

    // The next window shown gets this answer. A window with no answer queued fails the test (and is
    // rejected), and so do answers still queued when the script ends.
    ModalScript &then(Answer answer);

    // What was shown, in order: "message 22" for a message, else the window's objectName.
    const QStringList &shown() const { return m_shown; }
    int pending() const { return int(m_answers.size()); }

    static QString describe(const QDialog &dialog);

    // A window gets the focus back from a dialog only once events run again, as on a desktop; this
    // runs them, where a test looks at the focus after an action that showed a dialog.
    static void letFocusReturn();

    // Ready answers: a file dialog choosing a path, a message answered with its left (1) or right (2)
    // button, any window accepted or rejected.
    static Answer chooseFile(const QString &path);
    static Answer pressLeft();
    static Answer pressRight();
    static Answer accept();
    static Answer reject();
    // Accepts a message box (the error box) and keeps what it said.
    static Answer acceptNoting(QString &text);

    // The handler in force when no script is: every window fails the test and is rejected at once.
    static void failUnexpectedWindows(QDialog &dialog);

private:
    std::deque<Answer> m_answers;
    QStringList m_shown;
};
