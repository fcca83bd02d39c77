#include "ui/PlainText.h"

#include <QTextDocument>
#include <QVariant>
#include <QWidget>

namespace plain {

namespace {
// The text as written, kept beside a hint that had to be wrapped.
constexpr char WrittenToolTipProperty[] = "writtenToolTip";
} // namespace

void setToolTip(QWidget *widget, const QString &text)
{
    // Hints have no text format of their own: one that Qt would take for rich text goes in as rich
    // text that says the text, kept on one line as a plain hint is.
    const bool wrapped = Qt::mightBeRichText(text);
    widget->setToolTip(wrapped ? QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() +
                                     QStringLiteral("</p>")
                               : text);
    widget->setProperty(WrittenToolTipProperty, wrapped ? QVariant(text) : QVariant());
    // A reader takes the hint as the control's description unless it has one of its own.
    widget->setAccessibleDescription(wrapped ? text : QString());
}

QString toolTip(const QWidget *widget)
{
    const QVariant written = widget->property(WrittenToolTipProperty);
    return written.isValid() ? written.toString() : widget->toolTip();
}

} // namespace plain
