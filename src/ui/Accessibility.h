#pragma once
// What a screen reader learns of the program's own controls beyond what Qt tells of its widgets:
// number fields as spin boxes, the message windows as alerts read with their text, and texts that
// are there only to be read.

#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>

class QWidget;
class TSpinFloatEdit;

namespace accessibility {

// The class information by which a window declares itself an alert: a screen reader announces it
// as such and reads its text (the TReadingText inside it) with it, as it does a message box.
//   Q_CLASSINFO("accessibleRole", "alert")
inline constexpr char RoleClassInfo[] = "accessibleRole";
inline constexpr char AlertRole[] = "alert";

// Installs the program's accessible interfaces; calls after the first do nothing. Qt keeps the
// interface it first made for a widget, so this runs before the program's widgets are made (the
// controls that need it call it too).
void useProgramInterfaces();

// Tells a screen reader that an alert window has come up (some platforms sound it).
void alertShown(QWidget *window);

// Tells a screen reader that the field's value changed, typed, stepped or set.
void valueChanged(TSpinFloatEdit *field);

// Names that tell controls with alike captions apart (the advanced window's two Apply buttons),
// found by the window's and the controls' object names. The captions stay as they are.
void nameAlikeControls(QWidget *window);

// The text of the window's reading texts, as a screen reader gets it: lines holding only blanks
// (spacing in the layout) are left out.
QString readingTextOf(const QWidget *window);

} // namespace accessibility

// A read-only text that a screen reader reads with its window, as it reads a label, rather than as
// an edit field that nobody can reach. It looks and works as the text area it is.
class TReadingText : public QTextEdit {
    Q_OBJECT
public:
    explicit TReadingText(QWidget *parent = nullptr);
};

// The same for a plain-text area.
class TReadingPlainText : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TReadingPlainText(QWidget *parent = nullptr);
};
