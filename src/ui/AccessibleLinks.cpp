/*
 * Finds a rich text's links from its anchor formats, keeps track of which link the Tab key has
 * selected, and tells a screen reader when that focus moves. LinkTextInterface presents the text
 * as a read-only text area whose children are one LinkInterface per link. Those children are
 * registered with Qt by id and made anew whenever the document's revision or the document itself
 * changes. Each LinkInterface holds a copy of its link and turns invalid once the revision moves
 * on. Its press action calls followLink, which emits anchorClicked as a click would.
 */
#include "ui/AccessibleLinks.h"

#include "ui/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QKeySequence>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>

TLinkText::TLinkText(QWidget *parent) : QTextBrowser(parent)
{
    // Called before anything can ask for this widget's interface, because Qt keeps the first
    // interface it makes for a widget.
    accessibility::useProgramInterfaces();
    // A caret for the arrow keys besides Tab and Enter for the links.
    setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    // The caret leaving a link: Qt selects a link quietly, so that taking the selection away may
    // change nothing it tells of but the caret.
    connect(this, &QTextEdit::selectionChanged, this, &TLinkText::noteFocusedLink);
    connect(this, &QTextEdit::cursorPositionChanged, this, &TLinkText::noteFocusedLink);
    // Another topic: whatever link had the focus is gone.
    connect(this, &QTextEdit::textChanged, this, &TLinkText::noteFocusedLink);
}

// Walks every fragment of every block and keeps the anchors with a non-empty target, so an anchor
// without a target is not a link here.
std::vector<TLinkText::Link> TLinkText::links() const
{
    std::vector<Link> found;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() || format.anchorHref().isEmpty())
                continue;
            const int start = fragment.position();
            const int end = start + fragment.length();
            // A link drawn in several formats is still one link.
            if (!found.empty() && found.back().end == start && found.back().target == format.anchorHref()) {
                found.back().end = end;
                found.back().text += fragment.text();
            } else {
                found.push_back({start, end, format.anchorHref(), fragment.text()});
            }
        }
    return found;
}

void TLinkText::followLink(int index)
{
    // Links are found afresh, so an index is read against the document as it is now; an index out
    // of range does nothing.
    const std::vector<Link> all = links();
    if (index >= 0 && index < int(all.size()))
        emit anchorClicked(QUrl(all.at(std::size_t(index)).target));
}

bool TLinkText::focusNextPrevChild(bool next)
{
    // Qt moves to a link by setting the text cursor quietly, without a signal.
    const bool moved = QTextBrowser::focusNextPrevChild(next);
    // Needed because the base class moves the selection to the next link without any signal this
    // class could hear.
    noteFocusedLink();
    return moved;
}

void TLinkText::noteFocusedLink()
{
    // Tab selects the next link's text; any other selection or a caret leaves the links.
    const QTextCursor cursor = textCursor();
    // Stays -1 unless the selection covers exactly one link's span; a partial or wider selection
    // counts as leaving the links.
    int focused = -1;
    if (cursor.hasSelection()) {
        const std::vector<Link> all = links();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].start == cursor.selectionStart() && all[i].end == cursor.selectionEnd())
                focused = int(i);
    }
    // Both selectionChanged and cursorPositionChanged can arrive for one move, and this check
    // makes sure the move is told only once.
    if (focused == m_focusedLink)
        return;
    m_focusedLink = focused;
    // The link is still recorded while the widget has no focus, so focusedLink stays correct; only
    // the event is skipped.
    if (!hasFocus())
        return;
    // The link that took the focus, or the text again once the caret has left the links.
    QAccessibleInterface *text = QAccessible::queryAccessibleInterface(this);
    // child() goes through the interface's link list, which is rebuilt for a changed revision, so
    // its indices match links(). A null child tells nothing.
    QAccessibleInterface *now = focused < 0 ? text : text->child(focused);
    if (now) {
        QAccessibleEvent focus(now, QAccessible::Focus);
        accessibility::tell(&focus);
    }
}

namespace {

// Where the document's characters from start to end stand on the screen.
QRect screenRect(const TLinkText *text, int start, int end)
{
    // Unites the rectangles of the characters one by one: each starts at the caret rectangle for
    // its position and takes the width of that character in the widget's font, mapped from the
    // viewport to the screen.
    QRect area;
    QTextCursor cursor(text->document());
    for (int position = start; position < end; ++position) {
        cursor.setPosition(position);
        const QRect caret = text->cursorRect(cursor);
        const QString character = text->document()->characterAt(position);
        const QRect local(caret.left(), caret.top(), text->fontMetrics().horizontalAdvance(character),
                          caret.height());
        area |= QRect(text->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    return area;
}

// One link of the text, as it stood when the reader asked: a link to a reader, which Enter (its
// press action) follows.
class LinkInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The revision is taken when the link is found, and isValid compares against it.
    LinkInterface(TLinkText *text, int index, TLinkText::Link link)
        : m_text(text), m_index(index), m_link(std::move(link)), m_revision(text->document()->revision())
    {
    }

    // Invalid once the widget is gone (the QPointer turns null) or once the document has changed
    // since this link was found.
    bool isValid() const override { return m_text && m_text->document()->revision() == m_revision; }
    // Has no object of its own; Qt reaches it only through the id that the text's interface
    // registered.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_text ? m_text->window()->windowHandle() : nullptr; }

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_text); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? m_link.text : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return isValid() ? screenRect(m_text, m_link.start, m_link.end) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Link; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.linked = true;
        // Focused only while the widget has the focus and its recorded link is this index.
        s.focused = m_text->hasFocus() && m_text->focusedLink() == m_index;
        s.invisible = !m_text->isVisible();
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The press action is the only extra interface this link offers.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        // A link from an older revision does nothing, so a stale index cannot follow whichever
        // link now sits at that place.
        if (name == pressAction() && isValid())
            m_text->followLink(m_index);
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == pressAction())
            return {QKeySequence(Qt::Key_Return).toString(QKeySequence::NativeText)};
        return {};
    }

private:
    QPointer<TLinkText> m_text;
    int m_index;
    TLinkText::Link m_link;
    int m_revision;
};

// The text as a read-only text area, its links its children. Qt's own interface for it reads the
// text but knows no links.
class LinkTextInterface : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // Given an editable-text role, while state() marks it read-only and not editable.
    explicit LinkTextInterface(TLinkText *text) : QAccessibleWidget(text, QAccessible::EditableText) {}
    // Removes the link interfaces this interface registered with Qt.
    ~LinkTextInterface() override { dropLinks(); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Counting the children may rebuild them first, if the document has changed.
    int childCount() const override { return int(linkIds().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const std::vector<QAccessible::Id> &ids = linkIds();
        return index >= 0 && index < int(ids.size())
                   ? QAccessible::accessibleInterface(ids[std::size_t(index)])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const std::vector<QAccessible::Id> &ids = linkIds();
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (QAccessible::accessibleInterface(ids[i]) == child)
                return int(i);
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Asks each link in turn for its screen area; the first link whose area holds the point
        // wins.
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y))
                return child(i);
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        // With no link focused, focusedLink is -1 and child(-1) is null.
        return browser()->hasFocus() ? child(browser()->focusedLink()) : nullptr;
    }

    // Declared again because declaring text(int, int) in this class hides the base class's
    // text(Text).
    QString text(QAccessible::Text t) const override { return QAccessibleWidget::text(t); }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.editable = false;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    // Text, by the document's positions: its plain text has one character for each of them.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // Offsets are document positions, which match the plain text's indices one for one.
        const QTextCursor cursor = browser()->textCursor();
        if (selectionIndex == 0 && cursor.hasSelection()) {
            *startOffset = cursor.selectionStart();
            *endOffset = cursor.selectionEnd();
        }
    }
    int selectionCount() const override { return browser()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = browser()->textCursor();
        cursor.clearSelection();
        browser()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = browser()->textCursor();
        // The start becomes the anchor and the end the caret, so an end before the start gives a
        // backward selection.
        cursor.setPosition(bounded(startOffset));
        cursor.setPosition(bounded(endOffset), QTextCursor::KeepAnchor);
        browser()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return browser()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor cursor = browser()->textCursor();
        cursor.setPosition(bounded(position));
        browser()->setTextCursor(cursor);
    }
    QString text(int startOffset, int endOffset) const override
    {
        startOffset = bounded(startOffset);
        // An end before the start is raised to the start, which gives an empty text.
        endOffset = std::max(startOffset, bounded(endOffset));
        return browser()->document()->toPlainText().mid(startOffset, endOffset - startOffset);
    }

    // Lines as the text is laid out on the screen, so that the arrow keys read what the eye sees
    // on each line, not the whole paragraph each time.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        // Only line boundaries are worked out from the layout; every other boundary is left to
        // Qt's default.
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset, endOffset);
        return lineText(lineAround(offset), startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, boundary, startOffset, endOffset);
        // The line before is the one holding the character just before this line; on the first
        // line an empty span at 0 is returned.
        const Span here = lineAround(offset);
        return lineText(here.start > 0 ? lineAround(here.start - 1) : Span{0, 0}, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, boundary, startOffset, endOffset);
        // The line after starts where this one ends; on the last line an empty span at the end is
        // returned.
        const Span here = lineAround(offset);
        const int count = characterCount();
        return lineText(here.end < count ? lineAround(here.end) : Span{count, count}, startOffset, endOffset);
    }
    // The document counts one more character than its text holds, for the last paragraph's end:
    // for "ab" it counts 3 and this returns 2.
    int characterCount() const override { return browser()->document()->characterCount() - 1; }
    QRect characterRect(int offset) const override
    {
        return offset >= 0 && offset < characterCount() ? screenRect(browser(), offset, offset + 1) : QRect();
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = browser()->viewport()->mapFromGlobal(point);
        // cursorForPosition works in viewport coordinates, which is why the point is mapped to the
        // viewport and not to the widget.
        return browser()->viewport()->rect().contains(local) ? browser()->cursorForPosition(local).position()
                                                             : -1;
    }
    void scrollToSubstring(int startIndex, int) override
    {
        // Scrolls by moving the caret to the start and then making the caret visible.
        QTextCursor cursor = browser()->textCursor();
        cursor.setPosition(bounded(startIndex));
        browser()->setTextCursor(cursor);
        browser()->ensureCursorVisible();
    }
    // One run without attributes: the reader asks for them only to speak changes of font.
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    struct Span {
        int start;
        int end;
    };

    TLinkText *browser() const { return static_cast<TLinkText *>(widget()); }
    int bounded(int offset) const { return std::clamp(offset, 0, characterCount()); }

    // The laid-out line that holds the offset, with the paragraph's end when it is its last line.
    Span lineAround(int offset) const
    {
        offset = bounded(offset);
        const QTextBlock block = browser()->document()->findBlock(offset);
        // Outside any block, the result is an empty span at the offset.
        if (!block.isValid())
            return {offset, offset};
        // This is the position of the paragraph's separator, just past its last character.
        const int blockEnd = block.position() + block.length() - 1;
        // A paragraph with no layout is treated as a single line.
        const QTextLine line =
            block.layout() ? block.layout()->lineForTextPosition(offset - block.position()) : QTextLine();
        Span span{block.position(), blockEnd};
        if (line.isValid()) {
            span.start = block.position() + line.textStart();
            span.end = std::min(span.start + line.textLength(), blockEnd);
        }
        // For example, a paragraph "abcdef" at position 0 (blockEnd 6) laid out as "abc" and "def"
        // gives 0–3 for offset 1 and 3–6 for offset 4. If another paragraph follows, the second
        // span grows to 7 to take in the separator; in the last paragraph it stays at 6.
        if (span.end == blockEnd && blockEnd < characterCount())
            ++span.end;
        return span;
    }
    QString lineText(Span span, int *startOffset, int *endOffset) const
    {
        *startOffset = span.start;
        *endOffset = span.end;
        return text(span.start, span.end);
    }

    // The links' interfaces, made anew when the text has changed (another topic).
    const std::vector<QAccessible::Id> &linkIds() const
    {
        const int revision = browser()->document()->revision();
        // Starting at -1, the revision forces a build on the first call; setDocument is also
        // caught here, as the revision alone would miss a swapped document.
        if (revision != m_revision || m_document != browser()->document()) {
            // The old interfaces are deleted before the new ones are registered, so a link that is
            // gone leaves no interface behind.
            dropLinks();
            const std::vector<TLinkText::Link> links = browser()->links();
            for (std::size_t i = 0; i < links.size(); ++i)
                m_ids.push_back(
                    QAccessible::registerAccessibleInterface(new LinkInterface(browser(), int(i), links[i])));
            m_revision = revision;
            m_document = browser()->document();
        }
        return m_ids;
    }
    // Kept const so that the const linkIds can call it; the members it changes are mutable for
    // that reason.
    void dropLinks() const
    {
        for (QAccessible::Id id : m_ids)
            QAccessible::deleteAccessibleInterface(id);
        m_ids.clear();
    }

    // The ids of the registered link interfaces, in link order; child(i) is the i-th link.
    mutable std::vector<QAccessible::Id> m_ids;
    mutable int m_revision = -1;
    mutable const QTextDocument *m_document = nullptr;
};

} // namespace

namespace accessibility {

QAccessibleInterface *linkTextInterface(TLinkText *text)
{
    // A new interface on each call; the factory in Accessibility.cpp calls this for each
    // TLinkText, and Qt keeps the first interface it makes for a widget.
    return new LinkTextInterface(text);
}

} // namespace accessibility
