#pragma once
// What a screen reader learns of the program's own controls beyond what Qt tells of its widgets:
// number fields as spin boxes with their units, lists with their entries, the message windows as
// alerts read with their text, and texts that are there only to be read.

#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>

class QAccessibleEvent;
class QLabel;
class QLineEdit;
class QMenuBar;
class QWidget;
class TSpinFloatEdit;
class TextCatalogue;

namespace accessibility {

// The class information by which a window declares itself an alert: a screen reader announces it
// as such and reads the text inside it (its TReadingText) once, as it does a message box.
//   Q_CLASSINFO("accessibleRole", "alert")
inline constexpr char RoleClassInfo[] = "accessibleRole";
inline constexpr char AlertRole[] = "alert";

// Sends an accessibility event of the program's own to Qt, and so to the desktop's bridge. Every
// such event goes through here: Qt passes events to nobody while no bridge is running, and the
// offscreen platform has none, so a test listens here as the bridge would.
void tell(QAccessibleEvent *event);
using EventListener = void (*)(QAccessibleEvent *event);
// Installs the listener (null: none) and returns the one before it.
EventListener listenToEvents(EventListener listener);

// Installs the program's accessible interfaces; calls after the first do nothing. Qt keeps the
// interface it first made for a widget, so this runs before the program's widgets are made (the
// controls that need it call it too).
void useProgramInterfaces();

// Tells a screen reader that an alert window has come up (some platforms sound it).
void alertShown(QWidget *window);

// Tells a screen reader that the field's value changed, typed, stepped or set.
void valueChanged(TSpinFloatEdit *field);

// A field that selects its text as it takes the focus: a screen reader speaks its name and value,
// not the selection first.
void tellSelectionAfterFocus(QLineEdit *field);

// The label beside a number field that gives its unit ("mm", "%"): a screen reader reads it with
// the field, before the field's hint.
void tieUnit(QLabel *unit, QWidget *field);

// After a menu of the bar closes without opening a window (Esc, a click elsewhere), the focus is
// where it was before, but the last a screen reader heard of was the bar's item: it is told of the
// focus again.
void tellFocusAfterMenus(QMenuBar *bar);

// Names that tell controls with alike captions apart (the advanced window's two Apply buttons),
// found by the window's and the controls' object names; the captions stay as they are. The names
// come from the text file's "Labels" when it is given, else from their built-in defaults.
void nameAlikeControls(QWidget *window, const TextCatalogue *texts = nullptr);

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
