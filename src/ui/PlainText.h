#pragma once
// Texts of the text file shown as written. Qt takes a text whose first line holds a tag for rich
// text in labels, message boxes and pop-up hints, and would draw "<img src=...>" as a picture or
// "<font size=7>" as a large font; the file's texts are captions and sentences, never markup.

#include <QString>

class QWidget;

namespace plain {

// Sets the pop-up hint so that it shows the text as written, and a screen reader reads it so.
void setToolTip(QWidget *widget, const QString &text);

// The hint's text as written, whether or not it was wrapped to be shown so.
QString toolTip(const QWidget *widget);

} // namespace plain
