#pragma once
// A text with links, as the help viewer shows a topic, made for the keyboard and a screen reader:
// the arrow keys move a caret through it, so a reader speaks each line and word, and each link is
// a link of its own to the reader, announced as Tab brings it the keyboard focus.

#include <QString>
#include <QTextBrowser>
#include <vector>

class QAccessibleInterface;

class TLinkText : public QTextBrowser {
    Q_OBJECT
public:
    explicit TLinkText(QWidget *parent = nullptr);

    struct Link {
        int start = 0; // document positions
        int end = 0;
        QString target;
        QString text;
    };

    // The links of the text shown, in their order.
    std::vector<Link> links() const;
    // The link that has the keyboard focus (the one Tab selected), or -1.
    int focusedLink() const { return m_focusedLink; }
    // What Enter on the link does.
    void followLink(int index);

protected:
    // Tab and Shift+Tab: the next or previous link, then the window's other controls.
    bool focusNextPrevChild(bool next) override;

private:
    void noteFocusedLink();

    int m_focusedLink = -1;
};

namespace accessibility {

// The text's interface, which the program's interface factory hands out for it.
QAccessibleInterface *linkTextInterface(TLinkText *text);

} // namespace accessibility
